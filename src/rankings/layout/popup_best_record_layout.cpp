/*
 * Builds the best-record popup in code and wires it to its PopupBestRecord component. Build makes
 * the popup object, adds the component and the digit sprites, then fills the card and stores in
 * the component's fields the parts it changes later. AddDigits leaves the digit images without
 * sprites or positions, and PopupBestRecord::SetLevel supplies both when the popup is enabled. The
 * offsets here and the ROW_AT constants of that class have to agree, or the number sits off
 * centre.
 */
#include "rankings/layout/popup_best_record_layout.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "ingame/sprite_import.h"
#include "metagame/layout/popup_layout.h"
#include "metagame/localized_text.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "rankings/popup_best_record.h"

namespace Rankings {
namespace {

using MetaGame::PopupLayout;
using platform::GameObject;
using platform::Text;
using platform::Vector2;
using Style = PopupLayout::LabelStyle;

constexpr Vector2 CARD_SIZE{420.0f, 440.0f};
constexpr Vector2 LEVEL_CAPTION_AT{0.0f, 120.0f};
constexpr Vector2 LEVEL_CAPTION_SIZE{300.0f, 36.0f};
constexpr float LEVEL_CAPTION_FONT = 26.0f;
// The digits are laid out in their own units, 20 wide, and drawn 3.2 times that: the
// sprites' 64 x 90. The digits' row is centred on x 64 of those units.
constexpr float DIGIT_SCALE = 3.2f;
// Where the middle of the number falls for every digit count: three digits start at 34 and span
// 60, so 34 + 30 = 64; two give 44 + 20 and one gives 54 + 10.
constexpr float DIGITS_MIDDLE = 64.0f;
constexpr float DIGITS_Y = 20.0f;
constexpr Vector2 DIGIT_SIZE{PopupBestRecord::DIGIT_WIDTH, 28.0f};
constexpr Vector2 SHARE_TITLE_AT{0.0f, -76.0f};
constexpr Vector2 SHARE_TITLE_SIZE{360.0f, 44.0f};
constexpr float SHARE_TITLE_FONT = 26.0f;
constexpr Vector2 OK_SIZE{220.0f, PopupLayout::BUTTON_HEIGHT};

// Nests the row in a scaled parent, so SetLevel can place digits in the small units without
// knowing the scale.
void AddDigits(GameObject* card, PopupBestRecord* popup) {
    GameObject* level = GameObject::CreateUI("Level", card);
    // Shifts the parent left by 64 x 3.2 = 204.8, which brings the row's unit 64 onto the card's
    // centre line.
    level->rectTransform()->SetAnchoredPosition({-DIGITS_MIDDLE * DIGIT_SCALE, DIGITS_Y});
    level->rectTransform()->SetSizeDelta({0.0f, 0.0f});
    level->rectTransform()->SetLocalScale(DIGIT_SCALE);
    GameObject* row = GameObject::CreateUI("NumT", level);
    row->rectTransform()->SetSizeDelta({0.0f, DIGIT_SIZE.y});
    popup->m_NumT = row->rectTransform();
    // Same order as m_Num, hundreds first, which SetLevel relies on when it pairs digits with
    // images.
    const char* names[PopupBestRecord::DIGITS] = {"Hundreds", "Tens", "Ones"};
    for (size_t i = 0; i < popup->m_Num.size(); ++i) {
        GameObject* digit = GameObject::CreateUI(names[i], row);
        digit->rectTransform()->SetSizeDelta(DIGIT_SIZE);
        auto* image = digit->AddComponent<platform::Image>();
        image->SetPreserveAspect(true);
        image->SetRaycastTarget(false);
        popup->m_Num[i] = image;
    }
}

}  // namespace

PopupBestRecord* PopupBestRecordLayout::Build(GameObject* layer) {
    GameObject* object = PopupLayout::CreatePopupObject(layer, "PopupBestRecord");
    auto* popup = object->AddComponent<PopupBestRecord>();
    auto* sprites = object->AddComponent<SpriteImport>();
    std::vector<std::string> names;
    // These names have to match what PopupBestRecord::DIGIT_SPRITE expands to, since SetLevel asks
    // this SpriteImport for them by name.
    for (int digit = 0; digit <= 9; ++digit)
        names.push_back(fmt::format("txt_lv_{}", digit));
    sprites->AddFromLibrary(names);
    popup->m_SpImport = sprites;

    GameObject* card = PopupLayout::AddCard(object, CARD_SIZE);
    popup->m_Title = PopupLayout::AddTitle(card);
    popup->m_Title->gameObject().AddComponent<MetaGame::LocalizedText>()->key = "UI_BEST";
    Text* caption = PopupLayout::AddLine(card, "LevelCaption", Style::Brown, LEVEL_CAPTION_AT,
                                         LEVEL_CAPTION_SIZE, LEVEL_CAPTION_FONT);
    caption->gameObject().AddComponent<MetaGame::LocalizedText>()->key = "UI_LEVEL";
    AddDigits(card, popup);

    Text* share = PopupLayout::AddLine(card, "ShareTitle", Style::Gain, SHARE_TITLE_AT,
                                       SHARE_TITLE_SIZE, SHARE_TITLE_FONT);
    share->gameObject().AddComponent<MetaGame::LocalizedText>()->key = "MAIN_TITLE";
    popup->m_ShareTitle = &share->gameObject();
    // Hidden from the start; Co_Shot turns it on for the capture.
    popup->m_ShareTitle->SetActive(false);

    // AddButton hands the label back through its last argument, so the localisation key can be
    // attached only after the call.
    platform::Button* ok = PopupLayout::AddButton(card, "Share", PopupLayout::ButtonStyle::Go,
                                                  {0.0f, PopupLayout::ButtonRowY(CARD_SIZE.y)},
                                                  OK_SIZE, "Label", popup->m_Label_BtnOK);
    ok->onClick.AddListener([popup] { popup->OnOk(); });
    popup->m_Label_BtnOK->gameObject().AddComponent<MetaGame::LocalizedText>()->key = "UI_SHARE";
    popup->m_Share = &ok->gameObject();
    platform::Button* close = PopupLayout::AddCloseButton(card);
    close->onClick.AddListener([popup] { popup->OnClose(); });
    popup->m_Close = &close->gameObject();
    return popup;
}

}  // namespace Rankings
