#pragma once

#include <array>
#include <string>

#include "metagame/daily_card_shop.h"
#include "metagame/popup.h"
#include "metagame/shop_data.h"
#include "platform/core/routine.h"
#include "platform/render/sprite.h"

namespace platform {
class GameObject;
class Image;
class RecyclingList;
class RectTransform;
class Text;
}  // namespace platform

namespace MetaGame {

// The bread screen: the daily card shop (two slots for coins, one for a video, new cards
// every morning at 06:00) over the list of the eight breads, each with its level, its
// points per piece and its pieces toward the next level. Opened by the lobby and the result
// screen with an event_close that refreshes their upgrade badges.
class PopupBreadLevelup : public Popup {
public:
    METAGAME_POPUP(PopupBreadLevelup);
    using ShopData = MetaGame::ShopData;

    static constexpr int BREADS = ShopData::BREADS;
    static constexpr int SLOTS = ShopData::SLOTS;
    static constexpr int PAID_SLOTS = DailyCardShop::VIDEO_SLOT;
    static constexpr float SCROLL_HEIGHT = 480.0f;
    static constexpr float TIMER_STEP = 1.0f;
    static constexpr const char* KEY_TITLE = "UI_BREAD_UPGRADE_TITLE";
    static constexpr const char* CARD_COUNT = "x{0}";

    platform::GameObject* m_DailyShop = nullptr;
    platform::RectTransform* m_Scroll = nullptr;
    platform::RecyclingList* m_TableList = nullptr;
    std::array<platform::SpritePtr, BREADS> m_BreadImgs{};
    std::array<platform::SpritePtr, BREADS> m_BreadIcons{};
    std::array<platform::Image*, SLOTS> m_Icons{};
    std::array<platform::Text*, SLOTS> m_ItemCnts{};
    // The paid slots' prices; the video slot has none.
    std::array<platform::Text*, PAID_SLOTS> m_ItemCost{};
    platform::Text* m_Timer = nullptr;
    // The video slot's card: gone when the ads are off.
    platform::GameObject* m_VideoSlot = nullptr;
    std::array<platform::GameObject*, SLOTS> m_Done{};
    // The player's coins, which the screen covers the counter of.
    platform::Text* m_Coins = nullptr;
    ShopData _data;

    // Paid slots 0 and 1: coins for the cards, or the cash shop when they are short.
    void OnBuyItem(int idx);
    // The video slot: its cards for a rewarded video.
    void OnBuyItemWithAds();
    void OnVideoRewarded();

    // Loads (or makes) today's shop and shows it; starts the timer to the next cards.
    void SetDailyShop();
    // Every bread row on show runs its update again.
    void RefreshList();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update(float deltaTime) override;

private:
    void ShowSlot(int idx);
    platform::Routine Co_ShopTimer();

    int shownCoins_ = -1;
};

}  // namespace MetaGame
