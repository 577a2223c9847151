#include "metagame/popup_cash_shop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/ads_test_support.h"
#include "metagame/popup_manager.h"
#include "metagame/popup_reward_alert.h"
#include "platform/core/game_object.h"
#include "platform/services/analytics.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player/date_time_text.h"
#include "player/mv_user.h"
#include "player/user_data.h"
#include "shop_test_support.h"

namespace MetaGame {
namespace {

using Names = std::vector<std::string>;
using std::chrono::seconds;

struct CashShopTest : shop_test::ShopFixture {
    PopupCashShop* Open() {
        auto* shop = PopupManager::ShowPopup<PopupCashShop>();
        shop->event_close = nullptr;
        return shop;
    }
    static bool OfferShown(const PopupCashShop* shop) { return shop->m_AdsBtn->activeSelf(); }
    static std::string Timer(const PopupCashShop* shop) { return Text(shop->m_AdTimer); }
    static Names EventNames() {
        Names names;
        for (const auto& event : platform::Analytics::Events())
            names.push_back(event.name);
        return names;
    }
};

TEST_F(CashShopTest, TheOfferNamesTheCoinsOfOneVideo) {
    const struct {
        App::ELanguage language;
        const char* offer;
    } cases[] = {{App::ELanguage::Ko, "코인 1,500개"}, {App::ELanguage::En, "1,500 coins"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(App::AppCommon::LanguageName(c.language));
        root->SetLanguage(c.language);
        PopupCashShop* shop = Open();
        EXPECT_EQ(Text(shop->m_Rewards[PopupCashShop::VIDEO_OFFER]), c.offer);
        EXPECT_EQ(Text(shop->m_Title), Statics::Locale::Get(PopupCashShop::KEY_TITLE, c.language));
        CloseAll();
    }
}

// The offer is decided when the shop opens, from the last video of either shop.
TEST_F(CashShopTest, TheOfferWaitsAnHourAfterTheLastVideo) {
    const struct {
        const char* last;   // LastShopAdsTime as stored
        const char* timer;  // while the offer waits; null when it is shown
    } cases[] = {
        {"12/16/2026 09:30:00", "30:00"},  // the card shop's video, half an hour ago
        {"12/16/2026 09:00:01", "00:01"}, {"12/16/2026 09:00:00", nullptr},  // exactly an hour
        {"12/15/2026 23:00:00", nullptr}, {"", nullptr},  // never: what a first start imports
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        MVUser::LastShopAdsTime(VelkUtil::DateTimeText::Parse(c.last));
        SetClock(10, 0, 0);
        PopupCashShop* shop = Open();
        EXPECT_EQ(OfferShown(shop), c.timer == nullptr);
        if (c.timer != nullptr) {
            EXPECT_EQ(Timer(shop), c.timer);
        }
        CloseAll();
    }
}

// A video watched at 10:00 pays once; opened again at 10:30 the shop counts down from 30:00
// and offers the next video at 11:00.
TEST_F(CashShopTest, AVideoRewardHidesTheOfferUntilAnHourLater) {
    MVUser::Cash(200);
    PopupCashShop* shop = Open();
    ASSERT_TRUE(OfferShown(shop));
    shop->OnVideoRewarded();
    EXPECT_EQ(MVUser::LastShopAdsTime(), At(10, 0, 0));
    EXPECT_EQ(MVUser::Cash(), 1700);
    EXPECT_EQ(PopupManager::PopupStack(), (Names{"PopupCashShop", "PopupRewardAlert"}));
    auto* reward = PopupManager::GetPopup<PopupRewardAlert>();
    EXPECT_TRUE(reward->m_Coin->enabled());
    EXPECT_EQ(Text(reward->m_Contents), "x1500");
    EXPECT_FALSE(OfferShown(shop)) << "the hour starts at the reward";
    CloseAll();

    SetClock(10, 30, 0);
    shop = Open();
    EXPECT_FALSE(OfferShown(shop));
    EXPECT_EQ(Timer(shop), "30:00");
    metagame_test::StepSeconds(1.1);
    EXPECT_EQ(Timer(shop), "29:59");
    // Between two steps of the countdown, which reads the wall clock at each.
    SetClock(10, 59, 58);
    metagame_test::StepSeconds(1.5);
    EXPECT_EQ(Timer(shop), "00:01");
    metagame_test::StepSeconds(1.0);
    EXPECT_EQ(Timer(shop), "00:00");
    EXPECT_FALSE(OfferShown(shop));
    metagame_test::StepSeconds(1.0);
    EXPECT_TRUE(OfferShown(shop)) << "once 11:00 has passed";
    EXPECT_EQ(Timer(shop), "00:00") << "never below";
}

// A record made when the save file did not load carries its making as the last video.
TEST_F(CashShopTest, ANewRecordWaitsAnHourFromItsCreation) {
    std::ofstream(UserData::FilePath(), std::ios::binary) << "not a save file";
    MVUser::Init();
    EXPECT_EQ(MVUser::LastShopAdsTime(), At(10, 0, 0));
    SetClock(10, 20, 0);
    PopupCashShop* shop = Open();
    EXPECT_FALSE(OfferShown(shop));
    EXPECT_EQ(Timer(shop), "40:00");
}

// A video closed early, or one that never came, pays nothing and leaves the offer as it was.
TEST_F(CashShopTest, AVideoWithoutRewardGrantsNothing) {
    for (auto end :
         {std::optional<platform::VideoEnd>(), std::optional(platform::VideoEnd::ClosedEarly)}) {
        SCOPED_TRACE(end ? "closed early" : "no video");
        MVUser::Cash(200);
        const platform::LocalTime last = MVUser::LastShopAdsTime();
        platform::HouseAds::SetFillOverride(end.has_value());
        if (end)
            ads_test::LoadVideo(*end);
        PopupCashShop* shop = Open();
        metagame_test::StepSeconds(0.1);
        scene.TakeEffects();
        shop->OnAds();
        EXPECT_EQ(scene.TakeEffects(), Names{metagame_test::SFX_BUTTON});
        ads_test::FinishVideo();
        EXPECT_EQ(MVUser::Cash(), 200);
        EXPECT_EQ(MVUser::LastShopAdsTime(), last);
        EXPECT_EQ(PopupManager::PopupStack(), Names{"PopupCashShop"});
        EXPECT_TRUE(OfferShown(shop));
        CloseAll();
        metagame_test::StepSeconds(25.0);
    }
}

TEST_F(CashShopTest, AWatchedVideoPaysTheOffersCoins) {
    MVUser::Cash(200);
    ads_test::LoadVideo(platform::VideoEnd::Watched);
    PopupCashShop* shop = Open();
    shop->OnAds();
    ads_test::FinishVideo();
    EXPECT_EQ(MVUser::Cash(), 1700);
    EXPECT_EQ(PopupManager::PopupStack(), (Names{"PopupCashShop", "PopupRewardAlert"}));
    EXPECT_FALSE(OfferShown(shop));
}

// Nothing can pay a video with the ads off: neither the offer nor its countdown shows.
TEST_F(CashShopTest, WithTheAdsOffTheOfferAndItsCountdownStayHidden) {
    platform::AdSettings settings;
    settings.enabled = false;
    platform::HouseAds::Configure(settings);
    for (int minutes : {30, 90}) {
        SCOPED_TRACE(minutes);
        MVUser::LastShopAdsTime(At(10, 0, 0) - std::chrono::minutes(minutes));
        PopupCashShop* shop = Open();
        EXPECT_FALSE(OfferShown(shop));
        EXPECT_FALSE(shop->m_AdWait->activeSelf());
        metagame_test::StepSeconds(1.5);
        EXPECT_FALSE(OfferShown(shop));
        CloseAll();
    }
}

TEST_F(CashShopTest, TheRewardIsLoggedOnlyWithTheBackend) {
    for (bool cloud : {false, true}) {
        SCOPED_TRACE(cloud ? "backend available" : "no backend");
        platform::Analytics::Reset();
        if (cloud)
            root->MakeCloudAvailable();
        Open()->OnVideoRewarded();
        if (!cloud) {
            EXPECT_TRUE(EventNames().empty());
        } else {
            EXPECT_EQ(EventNames(), (Names{"coin_get_acquire_ads_shop", "earn_virtual_currency"}));
            EXPECT_EQ(platform::Analytics::Events()[1].params.dump(),
                      R"({"virtual_currency_name":"CASH","value":1500})");
        }
        CloseAll();
    }
}

}  // namespace
}  // namespace MetaGame
