/*
 * Builds the grid of bread frames and hands the popup the parts that change with progress. A frame
 * is one button with two full-size children, an open view with the bread and its name and a locked
 * view with the padlock, and both are left active here for the popup to choose between. Array
 * places count from 0 while bread types, object names and the share callback count from 1.
 */
#include "metagame/layout/popup_collection_layout.h"

#include <fmt/format.h>

#include "metagame/label_fit.h"
#include "metagame/layout/popup_layout.h"
#include "metagame/popup_collection.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace MetaGame {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::Vector2;
using Style = PopupLayout::LabelStyle;

constexpr Vector2 CARD_SIZE{440.0f, 650.0f};
constexpr Vector2 HINT_AT{0.0f, 248.0f};
constexpr Vector2 HINT_SIZE{380.0f, 40.0f};
// Frames of 150 x 170 at 0.8, 124 apart across and 140 down.
constexpr Vector2 FRAME_SIZE{120.0f, 136.0f};
// The steps exceed the frame by 4 each way, so three frames take 368 of the card's 440.
constexpr float COLUMN_STEP = 124.0f;
constexpr float ROW_STEP = 140.0f;
constexpr float FIRST_ROW_Y = 154.0f;
constexpr int COLUMNS = 3;
// In a frame, from its centre: the picture area and the name plate.
constexpr Vector2 BREAD_AT{0.0f, 10.0f};
constexpr Vector2 BREAD_SIZE{84.0f, 84.0f};
constexpr Vector2 NAME_AT{0.0f, -51.0f};
constexpr Vector2 NAME_SIZE{76.0f, 22.0f};
constexpr float NAME_FONT = 12.0f;
// Long names take two lines on the small plate.
constexpr float NAME_MIN_FONT = 7.0f;
constexpr float NAME_LINE_SPACING = 0.9f;
constexpr const char* LOCKED_NAME = "???";
constexpr Vector2 OK_SIZE{220.0f, PopupLayout::BUTTON_HEIGHT};

Vector2 FrameAt(int idx) {
    const int row = idx / COLUMNS;
    const int inRow = row < 2 ? COLUMNS : 2;
    const float column = static_cast<float>(idx % COLUMNS) - static_cast<float>(inRow - 1) / 2.0f;
    return {column * COLUMN_STEP, FIRST_ROW_Y - ROW_STEP * static_cast<float>(row)};
}

GameObject* Stretched(const char* name, GameObject* parent) {
    GameObject* object = GameObject::CreateUI(name, parent);
    object->rectTransform()->Stretch();
    return object;
}

void AddFrame(GameObject* card, PopupCollection* popup, int idx) {
    const int breadType = idx + 1;
    GameObject* frame = GameObject::CreateUI(fmt::format("Share{}", breadType), card);
    frame->rectTransform()->SetAnchoredPosition(FrameAt(idx));
    frame->rectTransform()->SetSizeDelta(FRAME_SIZE);
    auto* face = frame->AddComponent<Image>();
    PopupLayout::SetSpriteOr(*face, "collection_frame", Color::Clear());
    auto* button = frame->AddComponent<platform::Button>();
    button->SetTargetGraphic(face);
    button->onClick.AddListener([popup, breadType] { popup->OnShare(breadType); });

    GameObject* open = Stretched("Unlock", frame);
    // The zero is part of the pattern, so it suits one-digit types only: type 3 gives
    // char_03_base.
    const std::string sprite = fmt::format("char_0{}_base", breadType);
    PopupLayout::AddPicture(open, "Bread", sprite.c_str(), BREAD_AT, BREAD_SIZE);
    platform::Text* name =
        PopupLayout::AddLine(open, "Name", Style::Brown, NAME_AT, NAME_SIZE, NAME_FONT);
    name->SetWrap(true);
    name->SetLineSpacing(NAME_LINE_SPACING);
    // Relies on AddLine having put a LabelFit on the label, as the result is used unchecked.
    name->gameObject().GetComponent<LabelFit>()->minFontSize = NAME_MIN_FONT;
    popup->m_Names[static_cast<size_t>(idx)] = name;
    popup->m_UnlcokObj[static_cast<size_t>(idx)] = open;

    GameObject* locked = Stretched("Dimmed", frame);
    auto* padlock = locked->AddComponent<Image>();
    // The padlock lets clicks through to the frame's button, so as built here a locked frame calls
    // OnShare as well.
    padlock->SetRaycastTarget(false);
    PopupLayout::SetSpriteOr(*padlock, "collection_locked", Color::Clear());
    PopupLayout::AddLine(locked, "Name", Style::Brown, NAME_AT, NAME_SIZE, NAME_FONT)
        ->SetText(LOCKED_NAME);
    popup->m_DimmedObj[static_cast<size_t>(idx)] = locked;
}

}  // namespace

PopupCollection* PopupCollectionLayout::Build(GameObject* layer) {
    GameObject* object = PopupLayout::CreatePopupObject(layer, "PopupCollection");
    auto* popup = object->AddComponent<PopupCollection>();
    GameObject* card = PopupLayout::AddCard(object, CARD_SIZE);
    popup->m_Title = PopupLayout::AddTitle(card);
    popup->m_Contents = PopupLayout::AddContents(card, HINT_AT, HINT_SIZE);
    for (int idx = 0; idx < PopupCollection::BREADS; ++idx)
        AddFrame(card, popup, idx);
    PopupLayout::AddButton(card, "Ok", PopupLayout::ButtonStyle::Go,
                           {0.0f, PopupLayout::ButtonRowY(CARD_SIZE.y)}, OK_SIZE, "Label_BtnOK",
                           popup->m_Label_BtnOK)
        ->onClick.AddListener([popup] { popup->OnOk(); });
    PopupLayout::AddCloseButton(card)->onClick.AddListener([popup] { popup->OnClose(); });
    return popup;
}

}  // namespace MetaGame
