/*
 * Builds the instructions popup as one card and returns its component with the title and contents
 * fields set for the texts to come. The constants give the picture and the rules by their edges,
 * measured from the card's centre with y growing upward. Both buttons only forward to the popup's
 * own handlers, so closing is decided there.
 */
#include "metagame/layout/popup_tutorial_layout.h"

#include "metagame/layout/popup_layout.h"
#include "metagame/popup_tutorial.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace MetaGame {
namespace {

constexpr float CARD_WIDTH = 440.0f;
constexpr float CARD_HEIGHT = 720.0f;
constexpr float BUTTON_WIDTH = 220.0f;
constexpr const char* PICTURE = "tutorial_sort";
constexpr float PICTURE_WIDTH = 300.0f;
constexpr float PICTURE_HEIGHT = 165.0f;
constexpr float PICTURE_TOP = 300.0f;
constexpr float CONTENTS_TOP = 125.0f;
constexpr float CONTENTS_BOTTOM = -230.0f;
constexpr float CONTENTS_WIDTH = 380.0f;

}  // namespace

PopupTutorial* PopupTutorialLayout::Build(platform::GameObject* layer) {
    platform::GameObject* object = PopupLayout::CreatePopupObject(layer, "PopupTutorial");
    auto* popup = object->AddComponent<PopupTutorial>();
    platform::GameObject* card = PopupLayout::AddCard(object, {CARD_WIDTH, CARD_HEIGHT});
    popup->m_Title = PopupLayout::AddTitle(card);
    // A position names a block's centre: 300 - 165 / 2 = 217.5 puts the picture between 300 and
    // 135, ten units above the rules.
    PopupLayout::AddPicture(card, "Picture", PICTURE, {0, PICTURE_TOP - PICTURE_HEIGHT / 2.0f},
                            {PICTURE_WIDTH, PICTURE_HEIGHT});
    // The midpoint of 125 and -230 is -52.5 and the height is 355, so the block still fills the
    // gap when either edge constant changes.
    popup->m_Contents = PopupLayout::AddContents(card, {0, (CONTENTS_TOP + CONTENTS_BOTTOM) / 2.0f},
                                                 {CONTENTS_WIDTH, CONTENTS_TOP - CONTENTS_BOTTOM});
    // A list of rules reads down the left edge; the block is centred in the space it gets.
    popup->m_Contents->SetAlignment(platform::Text::Alignment::MiddleLeft);
    PopupLayout::AddButton(
        card, "Ok", PopupLayout::ButtonStyle::Go, {0, PopupLayout::ButtonRowY(CARD_HEIGHT)},
        {BUTTON_WIDTH, PopupLayout::BUTTON_HEIGHT}, "Label_BtnOK", popup->m_Label_BtnOK)
        ->onClick.AddListener([popup] { popup->OnOk(); });
    PopupLayout::AddCloseButton(card)->onClick.AddListener([popup] { popup->OnClose(); });
    return popup;
}

}  // namespace MetaGame
