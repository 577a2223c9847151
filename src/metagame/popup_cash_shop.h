#pragma once

#include <array>
#include <chrono>
#include <string>

#include "metagame/popup_confirm.h"
#include "platform/core/clock.h"
#include "platform/core/routine.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace MetaGame {

// Where a player short of coins is sent: free coins for a rewarded video, once an hour
// (the card shop's video starts the same hour). Opened by whoever found the coins short.
class PopupCashShop : public PopupConfirm {
public:
    METAGAME_POPUP(PopupCashShop);

    static constexpr const char* KEY_TITLE = "UI_CASH_SHOP_TITLE";
    static constexpr const char* KEY_OFFER = "UI_COIN_AMOUNT";
    static constexpr const char* KEY_HEADING = "UI_FREE_COINS";
    static constexpr const char* KEY_VIDEO = "UI_WATCH_VIDEO";
    static constexpr const char* CURRENCY_NAME = "CASH";
    // The offers' labels by place; the video's is the last. The game sells no coin packs,
    // so the places before it stay empty.
    static constexpr size_t VIDEO_OFFER = 5;
    static constexpr std::chrono::hours OFFER_INTERVAL{1};
    static constexpr float COUNTDOWN_STEP = 1.0f;

    std::array<platform::Text*, VIDEO_OFFER + 1> m_Rewards{};
    platform::GameObject* m_AdsBtn = nullptr;
    platform::Text* m_AdTimer = nullptr;
    // The countdown's plate, shown only while the offer waits.
    platform::GameObject* m_AdWait = nullptr;
    platform::Text* m_Label_Ads = nullptr;

    // Coins for one video; 0 when the table does not give a number.
    static int VideoCoins();
    // "mm:ss" of whole seconds, never below 00:00.
    static std::string CountdownText(std::chrono::seconds left);

    // The video button.
    void OnAds();
    // The video's payout once it has been watched to the end.
    void OnVideoRewarded();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Shows the button when the last video is an hour old; otherwise hides it until then.
    void ShowOffer();
    platform::Routine Co_OfferCountdown(platform::LocalTime end);
};

}  // namespace MetaGame
