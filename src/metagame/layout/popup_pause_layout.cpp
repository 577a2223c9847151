/*
 * Assembles the pause dialog under a given layer and returns its PopupPause component, with
 * widgets stored in its fields and clicks bound to its handlers. Build works down the card: score
 * line, well with two switches and the settings button, then three pills. Pill and
 * AddSettingButton make the buttons, none of which is stored in the popup. Resume and the close X
 * both call OnClose, so a change there affects both.
 */
#include "metagame/layout/popup_pause_layout.h"

#include "metagame/layout/option_rows.h"
#include "metagame/layout/popup_layout.h"
#include "metagame/localized_text.h"
#include "metagame/popup_pause.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace MetaGame {
namespace {

using platform::GameObject;
using platform::Vector2;
using Style = PopupLayout::ButtonStyle;

constexpr float CARD_HEIGHT = 600.0f;
constexpr Vector2 SCORE_AT{0.0f, 200.0f};
constexpr Vector2 SCORE_SIZE{340.0f, 44.0f};
constexpr float SCORE_FONT = 28.0f;
constexpr Vector2 WELL_CENTRE{0.0f, 60.0f};
// Centred at 60, the well spans -58 to 178, so its top edge touches the bottom of the score box at
// 200 - 22 = 178. Making either one taller means moving the other.
constexpr Vector2 WELL_SIZE{370.0f, 236.0f};
constexpr float MUSIC_Y = 76.0f;
constexpr float SOUND_Y = 0.0f;
constexpr float SETTING_Y = -76.0f;
constexpr Vector2 SETTING_AT{100.0f, SETTING_Y};
// On its row at -76 the touch area reaches from -120 to -32, which is 10 beyond the 68-high icon
// on each side.
constexpr Vector2 SETTING_HIT{88.0f, 88.0f};
constexpr Vector2 SETTING_ICON{68.0f, 68.0f};
constexpr Vector2 RESUME_AT{0.0f, -118.0f};
constexpr Vector2 RESUME_SIZE{300.0f, PopupLayout::BUTTON_HEIGHT};
constexpr Vector2 BUTTON_SIZE{176.0f, PopupLayout::BUTTON_HEIGHT};
constexpr float BUTTON_X = 94.0f;

platform::Button* Pill(GameObject* card, const char* name, Style style, Vector2 centre,
                       Vector2 size, const char* key) {
    // AddButton takes this pointer by reference and sets it, so it is usable only after that call.
    platform::Text* caption = nullptr;
    platform::Button* button = PopupLayout::AddButton(card, name, style, centre, size,
                                                      std::string(name) + "Caption", caption);
    caption->gameObject().AddComponent<LocalizedText>()->key = key;
    return button;
}

void AddSettingButton(GameObject* well, PopupPause* popup) {
    GameObject* hit = GameObject::CreateUI("Setting", well);
    hit->rectTransform()->SetAnchoredPosition(SETTING_AT);
    hit->rectTransform()->SetSizeDelta(SETTING_HIT);
    // The transparent image gives the button its 88 by 88 touch area, while the smaller icon
    // inside is the graphic that shows the button's state.
    hit->AddComponent<platform::Image>()->SetColor(platform::Color::Clear());
    platform::Image* icon =
        PopupLayout::AddPicture(hit, "Icon", "btn_icon_setting", {0, 0}, SETTING_ICON);
    auto* button = hit->AddComponent<platform::Button>();
    button->SetTargetGraphic(icon);
    button->onClick.AddListener([popup] { popup->OnSetting(); });
}

}  // namespace

PopupPause* PopupPauseLayout::Build(GameObject* layer) {
    GameObject* object = PopupLayout::CreatePopupObject(layer, "PopupPause");
    auto* popup = object->AddComponent<PopupPause>();
    popup->m_EnableColor = OptionRows::ENABLE_COLOUR;
    popup->m_DisableColor = OptionRows::DISABLE_COLOUR;
    GameObject* card = PopupLayout::AddCard(object, {PopupLayout::CARD_WIDTH, CARD_HEIGHT});
    popup->m_Title = PopupLayout::AddTitle(card);
    popup->m_Contents = PopupLayout::AddLine(card, "Contents", PopupLayout::LabelStyle::Brown,
                                             SCORE_AT, SCORE_SIZE, SCORE_FONT);

    GameObject* well = OptionRows::AddWell(card, WELL_CENTRE, WELL_SIZE);
    // The row keys come from PopupOption, so changing a key there changes this dialog too.
    popup->m_Music = OptionRows::AddCaption(well, "Music", MUSIC_Y, PopupOption::KEY_BGM);
    OptionRows::AddSwitch(well, "BGM", MUSIC_Y, "Bgm_On", popup->m_Bgm_On, "Bgm_Off",
                          popup->m_Bgm_Off, [popup] { popup->OnBGM(); });
    popup->m_Sound = OptionRows::AddCaption(well, "Sound", SOUND_Y, PopupOption::KEY_SFX);
    OptionRows::AddSwitch(well, "SFX", SOUND_Y, "Sfx_On", popup->m_Sfx_On, "Sfx_Off",
                          popup->m_Sfx_Off, [popup] { popup->OnSFX(); });
    OptionRows::AddCaption(well, "SettingCaption", SETTING_Y, PopupOption::KEY_TITLE);
    AddSettingButton(well, popup);

    Pill(card, "Resume", Style::Go, RESUME_AT, RESUME_SIZE, "UI_RESUME")
        ->onClick.AddListener([popup] { popup->OnClose(); });
    const float row = PopupLayout::ButtonRowY(CARD_HEIGHT);
    Pill(card, "Home", Style::Cancel, {-BUTTON_X, row}, BUTTON_SIZE, "UI_HOME")
        ->onClick.AddListener([popup] { popup->OnHome(); });
    Pill(card, "Retry", Style::Cancel, {BUTTON_X, row}, BUTTON_SIZE, "UI_RETRY")
        ->onClick.AddListener([popup] { popup->OnRetry(); });
    PopupLayout::AddCloseButton(card)->onClick.AddListener([popup] { popup->OnClose(); });
    return popup;
}

}  // namespace MetaGame
