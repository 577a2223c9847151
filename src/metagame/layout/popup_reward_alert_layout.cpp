/*
 * Assembles the reward dialog under a given layer and returns its PopupRewardAlert component.
 * Build fills the card from back to front and stores in the popup the icons, labels and buttons
 * that depend on the reward. The pieces that exclude one another share a place: the four reward
 * icons have one centre, and so have the OK and extra-bonus pills. The icons, the gain marks and
 * the extra-bonus pill start hidden, so a freshly built dialog shows only the parts common to
 * every reward and OK.
 */
#include "metagame/layout/popup_reward_alert_layout.h"

#include <fmt/format.h>

#include "metagame/label_fit.h"
#include "metagame/layout/popup_layout.h"
#include "metagame/popup_reward_alert.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace MetaGame {
namespace {

using platform::GameObject;
using platform::Image;
using platform::Text;
using platform::Vector2;
using Style = PopupLayout::LabelStyle;

constexpr float CARD_HEIGHT = 540.0f;
constexpr float ICON_Y = 88.0f;
constexpr Vector2 RAYS_SIZE{240.0f, 240.0f};
constexpr Vector2 COIN_SIZE{120.0f, 120.0f};
constexpr Vector2 ITEM_SIZE{96.0f, 96.0f};
constexpr Vector2 AMOUNT_AT{0.0f, -36.0f};
constexpr Vector2 AMOUNT_SIZE{240.0f, 58.0f};
constexpr float AMOUNT_FONT = 36.0f;

// The item row: each item's icon with its count to the right and its mark above the count,
// both starting at the same x.
constexpr float ROW_Y = -112.0f;
constexpr float ROW_STEP = 112.0f;
constexpr Vector2 ROW_ICON_SIZE{40.0f, 40.0f};
// In its cell the 40-wide icon covers x from -44 to -4, and the count and the mark begin at -2 (24
// - 26 and 30 - 32). A mark ends at 62 and the next cell's icon begins at 112 - 44 = 68, so a step
// more than 6 smaller makes them overlap.
constexpr float ROW_ICON_X = -24.0f;
constexpr Vector2 ROW_COUNT_AT{24.0f, 0.0f};
constexpr Vector2 ROW_COUNT_SIZE{52.0f, 42.0f};
constexpr float ROW_COUNT_FONT = 26.0f;
constexpr Vector2 ROW_MARK_AT{30.0f, 34.0f};
constexpr Vector2 ROW_MARK_SIZE{64.0f, 40.0f};
constexpr float ROW_MARK_FONT = 24.0f;

constexpr Vector2 OK_SIZE{220.0f, PopupLayout::BUTTON_HEIGHT};
constexpr Vector2 EXTRA_SIZE{290.0f, PopupLayout::BUTTON_HEIGHT};
constexpr float ICON_FROM_LEFT = 44.0f;
constexpr Vector2 VIDEO_ICON{40.0f, 36.0f};
// The two captions share the pill's raised face, right of the icon.
constexpr float EXTRA_TEXT_X = 20.0f;
// At 196 wide around x 20 the lines start at -78, just right of the icon, which ends at -101 + 20
// = -81.
constexpr Vector2 EXTRA_TOP_AT{EXTRA_TEXT_X, 20.0f};
constexpr Vector2 EXTRA_BOTTOM_AT{EXTRA_TEXT_X, -10.0f};
constexpr Vector2 EXTRA_LINE_SIZE{196.0f, 34.0f};
constexpr float EXTRA_TOP_FONT = 18.0f;
constexpr float EXTRA_BOTTOM_FONT = 22.0f;

Image* AddRewardIcon(GameObject* card, const char* name, const char* sprite, Vector2 size) {
    Image* icon = PopupLayout::AddPicture(card, name, sprite, {0.0f, ICON_Y}, size);
    // Enabling more than one of these icons would draw them on top of each other. Only the image
    // component is switched off; its object stays active.
    icon->SetEnabled(false);
    return icon;
}

void AddItemRow(GameObject* card, PopupRewardAlert* popup) {
    for (int idx = 1; idx <= ItemStock::COUNT; ++idx) {
        // idx starts at 1 to match the object and sprite names, while the popup's arrays start at
        // 0.
        const size_t k = static_cast<size_t>(idx - 1);
        GameObject* cell = GameObject::CreateUI(fmt::format("Item{}Count", idx), card);
        // Centres the row on the second cell: idx 1, 2 and 3 give x -112, 0 and 112. With another
        // ItemStock::COUNT the 2 must change too, or the row sits off centre.
        cell->rectTransform()->SetAnchoredPosition({ROW_STEP * static_cast<float>(idx - 2), ROW_Y});
        const std::string icon = fmt::format("icon_item_{}", idx);
        PopupLayout::AddPicture(cell, "Icon", icon.c_str(), {ROW_ICON_X, 0.0f}, ROW_ICON_SIZE);
        popup->m_ItemCnts[k] = PopupLayout::AddLine(cell, "Count", Style::Brown, ROW_COUNT_AT,
                                                    ROW_COUNT_SIZE, ROW_COUNT_FONT);
        popup->m_ItemCnts[k]->SetAlignment(Text::Alignment::MiddleLeft);
        popup->m_IncFxs[k] = PopupLayout::AddLine(cell, "IncFx", Style::Gain, ROW_MARK_AT,
                                                  ROW_MARK_SIZE, ROW_MARK_FONT);
        popup->m_IncFxs[k]->SetAlignment(Text::Alignment::MiddleLeft);
        popup->m_IncFxs[k]->gameObject().SetActive(false);
    }
}

void AddExtraBonusButton(GameObject* card, PopupRewardAlert* popup, float row) {
    platform::Button* button =
        PopupLayout::AddButton(card, "ExtraBonus", PopupLayout::ButtonStyle::Video, {0.0f, row},
                               EXTRA_SIZE, "Label_ExtraBonus_T", popup->m_Label_ExtraBonus_T);
    GameObject& object = button->gameObject();
    PopupLayout::AddPicture(&object, "Icon", "icon_video",
                            {-EXTRA_SIZE.x / 2.0f + ICON_FROM_LEFT, 4.0f}, VIDEO_ICON);
    auto* top = popup->m_Label_ExtraBonus_T->rectTransform();
    // With both anchors on the centre point, the size delta set below is the label's real size,
    // whatever anchors AddButton gave it.
    top->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    top->SetAnchoredPosition(EXTRA_TOP_AT);
    top->SetSizeDelta(EXTRA_LINE_SIZE);
    popup->m_Label_ExtraBonus_T->SetFontSize(EXTRA_TOP_FONT);
    // The fitter holds its own upper limit, which has to come down with the font size.
    // GetComponent gives null when the label has no fitter, hence the test.
    if (auto* fit = popup->m_Label_ExtraBonus_T->gameObject().GetComponent<LabelFit>())
        fit->maxFontSize = EXTRA_TOP_FONT;
    popup->m_Label_ExtraBonus_B =
        PopupLayout::AddLine(&object, "Label_ExtraBonus_B", Style::White, EXTRA_BOTTOM_AT,
                             EXTRA_LINE_SIZE, EXTRA_BOTTOM_FONT);
    button->onClick.AddListener([popup] { popup->OnExtraBonus(); });
    popup->m_ExtarBonus = &object;
    // Hidden at first, since OK lies on the same centre and starts visible.
    object.SetActive(false);
}

}  // namespace

PopupRewardAlert* PopupRewardAlertLayout::Build(platform::GameObject* layer) {
    GameObject* object = PopupLayout::CreatePopupObject(layer, "PopupRewardAlert");
    auto* popup = object->AddComponent<PopupRewardAlert>();
    GameObject* card = PopupLayout::AddCard(object, {PopupLayout::CARD_WIDTH, CARD_HEIGHT});
    // The rays first, so the ribbon's tails stay over them.
    PopupLayout::AddPicture(card, "Rays", "reward_rays", {0.0f, ICON_Y}, RAYS_SIZE);
    popup->m_Title = PopupLayout::AddTitle(card);
    popup->m_Coin = AddRewardIcon(card, "Coin", "reward_coin", COIN_SIZE);
    popup->m_Item1 = AddRewardIcon(card, "Item1", "shop_item_1", ITEM_SIZE);
    popup->m_Item2 = AddRewardIcon(card, "Item2", "shop_item_2", ITEM_SIZE);
    popup->m_Item3 = AddRewardIcon(card, "Item3", "shop_item_3", ITEM_SIZE);
    popup->m_Contents =
        PopupLayout::AddLine(card, "Contents", Style::Brown, AMOUNT_AT, AMOUNT_SIZE, AMOUNT_FONT);
    AddItemRow(card, popup);

    const float row = PopupLayout::ButtonRowY(CARD_HEIGHT);
    platform::Button* ok =
        PopupLayout::AddButton(card, "Ok", PopupLayout::ButtonStyle::Go, {0.0f, row}, OK_SIZE,
                               "Label_BtnOK", popup->m_Label_BtnOK);
    ok->onClick.AddListener([popup] { popup->OnOk(); });
    popup->m_OkButton = &ok->gameObject();
    AddExtraBonusButton(card, popup, row);
    PopupLayout::AddCloseButton(card)->onClick.AddListener([popup] { popup->OnClose(); });
    return popup;
}

}  // namespace MetaGame
