/*
 * Assembles the dialog for a failed stage under a given layer and returns its PopupStageFail
 * component. Build adds the title, the message and two offer pills, one paid with coins and one
 * with a video, and binds them to separate handlers, OnOkWithCoin and OnOk. OfferButton gives both
 * the same layout: it makes the pill, adds an icon and shifts the caption aside, handing back the
 * object and, through its last parameter, the label.
 */
#include "metagame/layout/popup_stage_fail_layout.h"

#include "metagame/layout/popup_layout.h"
#include "metagame/popup_stage_fail.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace MetaGame {
namespace {

using platform::Vector2;

constexpr float CARD_HEIGHT = 380.0f;
constexpr Vector2 BUTTON_SIZE{240.0f, PopupLayout::BUTTON_HEIGHT};
// The message box is given by its edges: centre (115 - 45) / 2 = 35 and height 115 + 45 = 160.
constexpr float CONTENTS_TOP = 115.0f;
constexpr float CONTENTS_BOTTOM = -45.0f;
constexpr float CONTENTS_WIDTH = 356.0f;
// The icon sits at the pill's left end; the caption keeps clear of it.
constexpr float ICON_FROM_LEFT = 44.0f;
constexpr float CAPTION_SHIFT = 20.0f;
constexpr Vector2 COIN_ICON{32.0f, 32.0f};
constexpr Vector2 VIDEO_ICON{40.0f, 36.0f};

platform::GameObject* OfferButton(platform::GameObject* card, const char* name,
                                  PopupLayout::ButtonStyle style, const char* icon,
                                  Vector2 iconSize, const char* captionName,
                                  platform::Text*& caption) {
    const Vector2 centre{0.0f, PopupLayout::ButtonRowY(CARD_HEIGHT)};
    platform::Button* button =
        PopupLayout::AddButton(card, name, style, centre, BUTTON_SIZE, captionName, caption);
    platform::GameObject& object = button->gameObject();
    PopupLayout::AddPicture(&object, "Icon", icon, {-BUTTON_SIZE.x / 2.0f + ICON_FROM_LEFT, 4.0f},
                            iconSize);
    // Moving the centre right by 20 and cutting the width by 40 keeps the caption's right edge
    // where it was and brings the left edge in by 40. This has to follow AddButton, which sets the
    // caption pointer.
    auto* label = caption->rectTransform();
    label->SetAnchoredPosition(label->anchoredPosition() + Vector2{CAPTION_SHIFT, 0.0f});
    label->SetSizeDelta(label->sizeDelta() - Vector2{CAPTION_SHIFT * 2.0f, 0.0f});
    return &object;
}

}  // namespace

PopupStageFail* PopupStageFailLayout::Build(platform::GameObject* layer) {
    platform::GameObject* object = PopupLayout::CreatePopupObject(layer, "PopupStageFail");
    auto* popup = object->AddComponent<PopupStageFail>();
    platform::GameObject* card =
        PopupLayout::AddCard(object, {PopupLayout::CARD_WIDTH, CARD_HEIGHT});
    popup->m_Title = PopupLayout::AddTitle(card);
    popup->m_Contents = PopupLayout::AddContents(card, {0, (CONTENTS_TOP + CONTENTS_BOTTOM) / 2.0f},
                                                 {CONTENTS_WIDTH, CONTENTS_TOP - CONTENTS_BOTTOM});
    // Both pills lie on the same centre and neither is hidden here, so the popup keeps both
    // objects and only one of them should be active at a time.
    popup->m_Coin = OfferButton(card, "Coin", PopupLayout::ButtonStyle::Coins, "icon_coin_small",
                                COIN_ICON, "Cost", popup->m_Cost);
    popup->m_Coin->GetComponent<platform::Button>()->onClick.AddListener(
        [popup] { popup->OnOkWithCoin(); });
    popup->m_Ad = OfferButton(card, "Ad", PopupLayout::ButtonStyle::Video, "icon_video", VIDEO_ICON,
                              "Label_BtnOK", popup->m_Label_BtnOK);
    popup->m_Ad->GetComponent<platform::Button>()->onClick.AddListener([popup] { popup->OnOk(); });
    PopupLayout::AddCloseButton(card)->onClick.AddListener([popup] { popup->OnClose(); });
    return popup;
}

}  // namespace MetaGame
