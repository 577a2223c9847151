/*
 * Assembles the options dialog under a given layer and returns its PopupOption component. Build
 * creates the popup object first, because the later steps write widget pointers into the
 * component's fields and bind clicks to its handlers. Headings, switches and the language pill go
 * into a well, while the two lower pills and the close X go straight on the card. The listeners
 * hold a plain pointer to the popup, so they must not fire once it is destroyed.
 */
#include "metagame/layout/popup_option_layout.h"

#include "metagame/layout/option_rows.h"
#include "metagame/layout/popup_layout.h"
#include "metagame/popup_option.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace MetaGame {
namespace {

using platform::Vector2;
using Style = PopupLayout::ButtonStyle;

constexpr float CARD_HEIGHT = 480.0f;
constexpr Vector2 WELL_CENTRE{0.0f, 36.0f};
constexpr Vector2 WELL_SIZE{370.0f, 256.0f};
// In the well, from its centre.
constexpr float MUSIC_Y = 84.0f;
constexpr float SOUND_Y = 0.0f;
constexpr float LANGUAGE_Y = -84.0f;
// Measured from the well's centre, as the row heights are. The pill spans -124 to -44, which is 4
// inside the well's lower edge at -128.
constexpr Vector2 LANGUAGE_AT{88.0f, LANGUAGE_Y};
constexpr Vector2 LANGUAGE_SIZE{150.0f, 80.0f};
constexpr Vector2 BUTTON_SIZE{176.0f, PopupLayout::BUTTON_HEIGHT};
// Half the distance between the centres of the lower pills: 176 wide at -94 and 94, they leave a
// gap of 12.
constexpr float BUTTON_X = 94.0f;

}  // namespace

PopupOption* PopupOptionLayout::Build(platform::GameObject* layer) {
    platform::GameObject* object = PopupLayout::CreatePopupObject(layer, "PopupOption");
    auto* popup = object->AddComponent<PopupOption>();
    popup->m_EnableColor = OptionRows::ENABLE_COLOUR;
    popup->m_DisableColor = OptionRows::DISABLE_COLOUR;
    platform::GameObject* card =
        PopupLayout::AddCard(object, {PopupLayout::CARD_WIDTH, CARD_HEIGHT});
    popup->m_Title = PopupLayout::AddTitle(card);

    platform::GameObject* well = OptionRows::AddWell(card, WELL_CENTRE, WELL_SIZE);
    popup->m_Music = OptionRows::AddCaption(well, "Music", MUSIC_Y);
    OptionRows::AddSwitch(well, "BGM", MUSIC_Y, "Bgm_On", popup->m_Bgm_On, "Bgm_Off",
                          popup->m_Bgm_Off, [popup] { popup->OnBGM(); });
    popup->m_Sound = OptionRows::AddCaption(well, "Sound", SOUND_Y);
    OptionRows::AddSwitch(well, "SFX", SOUND_Y, "Sfx_On", popup->m_Sfx_On, "Sfx_Off",
                          popup->m_Sfx_Off, [popup] { popup->OnSFX(); });
    // This heading gets its text key here and has no field in the popup, unlike the two above.
    OptionRows::AddCaption(well, "LanguageCaption", LANGUAGE_Y, "LANGUAGE_TITLE");
    PopupLayout::AddButton(well, "Language", Style::Cancel, LANGUAGE_AT, LANGUAGE_SIZE,
                           "LanguageName", popup->m_Language)
        ->onClick.AddListener([popup] { popup->OnLanguage(); });

    const float row = PopupLayout::ButtonRowY(CARD_HEIGHT);
    PopupLayout::AddButton(card, "Rate", Style::Go, {-BUTTON_X, row}, BUTTON_SIZE, "RateCaption",
                           popup->m_Rate)
        ->onClick.AddListener([popup] { popup->OnRate(); });
    PopupLayout::AddButton(card, "Contact", Style::Cancel, {BUTTON_X, row}, BUTTON_SIZE,
                           "ContactCaption", popup->m_Contact)
        ->onClick.AddListener([popup] { popup->OnContact(); });
    PopupLayout::AddCloseButton(card)->onClick.AddListener([popup] { popup->OnClose(); });
    return popup;
}

}  // namespace MetaGame
