/*
 * Static building blocks for rows of settings, holding no state of their own. A caller makes a
 * well with AddWell, then passes it with one common y to AddCaption and AddSwitch, which puts the
 * caption and its control on the same line. AddSwitch hands both looks back through its reference
 * parameters and does not choose between them, so the owner has to show the one matching the
 * setting.
 */
#include "metagame/layout/option_rows.h"

#include <utility>

#include "metagame/layout/popup_layout.h"
#include "metagame/localized_text.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace MetaGame {
namespace {

using platform::GameObject;
using platform::Vector2;

// The caption spans -165 to 25 and the switch's hit area 38 to 162, so both stay within a row of
// 340 with 13 between them.
constexpr float CAPTION_X = -70.0f;
constexpr Vector2 CAPTION_SIZE{190.0f, 48.0f};
constexpr float CAPTION_FONT = 26.0f;
constexpr float CONTROL_X = 100.0f;
constexpr Vector2 SWITCH_HIT{124.0f, 88.0f};
constexpr Vector2 SWITCH_SIZE{112.0f, 56.0f};
constexpr platform::Color TOAST = platform::Color::FromRgb(0xE8, 0xD2, 0xA8);

}  // namespace

GameObject* OptionRows::AddWell(GameObject* card, Vector2 centre, Vector2 size) {
    GameObject* well = GameObject::CreateUI("Well", card);
    well->rectTransform()->SetAnchoredPosition(centre);
    well->rectTransform()->SetSizeDelta(size);
    auto* image = well->AddComponent<platform::Image>();
    image->SetType(platform::Image::Type::Sliced);
    image->SetRaycastTarget(false);
    PopupLayout::SetSpriteOr(*image, "popup_inset", TOAST);
    return well;
}

platform::Text* OptionRows::AddCaption(GameObject* well, const char* name, float y,
                                       const char* key) {
    platform::Text* caption = PopupLayout::AddLine(well, name, PopupLayout::LabelStyle::Brown,
                                                   {CAPTION_X, y}, CAPTION_SIZE, CAPTION_FONT);
    // Captions of different lengths start at the same left edge, so the rows line up.
    caption->SetAlignment(platform::Text::Alignment::MiddleLeft);
    // Without a key no LocalizedText is added, and the caller has to write the text itself and
    // renew it when the language changes.
    if (key != nullptr)
        caption->gameObject().AddComponent<LocalizedText>()->key = key;
    return caption;
}

void OptionRows::AddSwitch(GameObject* well, const char* name, float y, const char* onName,
                           GameObject*& on, const char* offName, GameObject*& off,
                           std::function<void()> onClick) {
    GameObject* hit = GameObject::CreateUI(name, well);
    hit->rectTransform()->SetAnchoredPosition({CONTROL_X, y});
    hit->rectTransform()->SetSizeDelta(SWITCH_HIT);
    // An invisible hit area around the switch, for thumbs.
    hit->AddComponent<platform::Image>()->SetColor(platform::Color::Clear());
    // Both looks lie centred on the hit area, which reaches 6 past them at the sides and 16 above
    // and below.
    on = &PopupLayout::AddPicture(hit, onName, "toggle_on", {0, 0}, SWITCH_SIZE)->gameObject();
    off = &PopupLayout::AddPicture(hit, offName, "toggle_off", {0, 0}, SWITCH_SIZE)->gameObject();
    auto* button = hit->AddComponent<platform::Button>();
    button->SetTargetGraphic(on->GetComponent<platform::Image>());
    // The click carries no state: the same callback serves switching on and off, so it must work
    // out the new value and swap the looks itself.
    button->onClick.AddListener(std::move(onClick));
}

}  // namespace MetaGame
