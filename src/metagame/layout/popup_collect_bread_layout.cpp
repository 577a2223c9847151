/*
 * Assembles the picture dialog for one bread: the popup component comes first, then the card and
 * its parts, and the parts the dialog drives later go into its fields on the way. The bread
 * pictures share one place in the well and start switched off with no sprite, so one has to be
 * filled and enabled before a bread is seen. Clicks travel back through listeners on the pills and
 * the X, which hold the popup's pointer.
 */
#include "metagame/layout/popup_collect_bread_layout.h"

#include <fmt/format.h>

#include "metagame/layout/popup_layout.h"
#include "metagame/popup_collect_bread.h"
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

constexpr Vector2 CARD_SIZE{PopupLayout::CARD_WIDTH, 600.0f};
// The well spans y from -80 to 240 and the name line from -140 to -96, which leaves 16 between
// them; a change to one needs a look at the other.
constexpr Vector2 WELL_AT{0.0f, 80.0f};
constexpr Vector2 WELL_SIZE{320.0f, 320.0f};
constexpr Vector2 PICTURE_SIZE{280.0f, 280.0f};
constexpr Vector2 NAME_AT{0.0f, -118.0f};
constexpr Vector2 NAME_SIZE{360.0f, 44.0f};
constexpr float NAME_FONT = 26.0f;
// Half a pill is 88, so centres 96 to either side leave a gap of 16.
constexpr float BUTTON_X = 96.0f;
constexpr Vector2 BUTTON_SIZE{176.0f, PopupLayout::BUTTON_HEIGHT};
constexpr Color TOAST = Color::FromRgb(0xE8, 0xD2, 0xA8);

}  // namespace

PopupCollectBread* PopupCollectBreadLayout::Build(GameObject* layer) {
    GameObject* object = PopupLayout::CreatePopupObject(layer, "PopupCollectBread");
    auto* popup = object->AddComponent<PopupCollectBread>();
    GameObject* card = PopupLayout::AddCard(object, CARD_SIZE);
    popup->m_Title = PopupLayout::AddTitle(card);

    GameObject* well = GameObject::CreateUI("Well", card);
    well->rectTransform()->SetAnchoredPosition(WELL_AT);
    well->rectTransform()->SetSizeDelta(WELL_SIZE);
    auto* inset = well->AddComponent<Image>();
    inset->SetType(Image::Type::Sliced);
    inset->SetRaycastTarget(false);
    PopupLayout::SetSpriteOr(*inset, "popup_inset", TOAST);
    for (int idx = 0; idx < PopupCollectBread::BREADS; ++idx) {
        // The picture is loaded when the dialog first shows the bread.
        GameObject* slot = GameObject::CreateUI(fmt::format("UnlockBread{}", idx + 1), well);
        slot->rectTransform()->SetSizeDelta(PICTURE_SIZE);
        auto* picture = slot->AddComponent<Image>();
        picture->SetPreserveAspect(true);
        picture->SetRaycastTarget(false);
        // An image with no sprite would still draw, as a plain box over the well.
        picture->SetEnabled(false);
        popup->m_UnlockBread[static_cast<size_t>(idx)] = picture;
    }
    popup->m_Contents = PopupLayout::AddLine(card, "Contents", PopupLayout::LabelStyle::Brown,
                                             NAME_AT, NAME_SIZE, NAME_FONT);

    const float row = PopupLayout::ButtonRowY(CARD_SIZE.y);
    platform::Button* close =
        PopupLayout::AddButton(card, "Left", PopupLayout::ButtonStyle::Cancel, {-BUTTON_X, row},
                               BUTTON_SIZE, "Label_BtnLeft", popup->m_Label_BtnLeft);
    close->onClick.AddListener([popup] { popup->OnLeft(); });
    // The left pill is kept as a rect transform, which gives access to its place and size, the
    // right one as an object, which can be hidden.
    popup->m_Confirm = close->rectTransform();
    platform::Button* share =
        PopupLayout::AddButton(card, "Right", PopupLayout::ButtonStyle::Go, {BUTTON_X, row},
                               BUTTON_SIZE, "Label_BtnRight", popup->m_Label_BtnRight);
    share->onClick.AddListener([popup] { popup->OnRight(); });
    popup->m_Share = &share->gameObject();
    PopupLayout::AddCloseButton(card)->onClick.AddListener([popup] { popup->OnClose(); });
    return popup;
}

}  // namespace MetaGame
