/*
 * Drives the lobby controller through a real popup layer and a test shell, with a set clock, a
 * cleared record and small static tables. A test puts the player's record and the clock into some
 * state, calls a handler or a static function of the controller, then reads back widgets, the
 * popup stack, logged analytics events or the music. The controller keeps its lobby in a static
 * instance, so most calls need no object, and the last test checks them once that lobby is gone.
 * State changed behind the lobby's back shows only after a refresh, which is why several tests ask
 * for one before reading a widget.
 */
#include "metagame/ui_controller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/ad_manager.h"
#include "app/ads_test_support.h"
#include "app/app_common.h"
#include "metagame/layout/lobby_layout.h"
#include "metagame/layout/popup_layer_layout.h"
#include "metagame/layout/top_hud_layout.h"
#include "metagame/popup_alert.h"
#include "metagame/popup_manager.h"
#include "metagame/popup_option.h"
#include "metagame/popup_reward_alert.h"
#include "platform/automation/automation_registry.h"
#include "platform/core/clock.h"
#include "platform/core/folders.h"
#include "platform/core/game_object.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "platform/core/temp_folder.h"
#include "platform/services/analytics.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "player/mv_user.h"
#include "popup_test_support.h"
#include "static_data/bread_level.h"
#include "static_data/daily_bonus.h"
#include "static_data/locale.h"
#include "static_data/server_static.h"

namespace MetaGame {
namespace {

using App::ELanguage;
using platform::Clock;
namespace chrono = std::chrono;

// The expected strings below are these texts with the placeholders filled in. The fixture selects
// Korean, so "ko" is what the tests compare against unless they switch the language themselves.
constexpr const char* LOCALE = R"([
  {"id": 1, "key": "UI_SECONDS", "en": "{0}s", "ko": "{0}초"},
  {"id": 2, "key": "UI_RANK_OUT", "en": "Unranked", "ko": "순위권 밖"},
  {"id": 3, "key": "UI_RANK_FORMAT", "en": "#{0}", "ko": "{0}위"},
  {"id": 4, "key": "UI_WEEK_TIME_LEFT", "en": "Ends in {0}:{1}:{2}", "ko": "남은시간 {0}:{1}:{2}"},
  {"id": 5, "key": "UI_WEEK_TIME_LEFT_DAYS", "en": "Ends in {0}d {1}:{2}:{3}",
   "ko": "남은시간 {0}일 {1}:{2}:{3}"},
  {"id": 6, "key": "UI_PLAY", "en": "Play", "ko": "플레이"},
  {"id": 7, "key": "DAILYBONUS_DONE", "en": "Get bonus", "ko": "보너스 받기"},
  {"id": 8, "key": "DAILYBONUS_NOTICE", "en": "Come back tomorrow!", "ko": "내일 또 오세요!"}
])";

// A row's "piece" is what a bread needs to reach that row's level: 5 pieces take it from level 1
// to 2, and 10 from level 2 to 3. The badge test depends on these thresholds, so changing them
// changes its counts.
constexpr const char* LEVELS = R"([
  {"id": 1, "lv": 1, "piece": 0, "coin": 0, "score": 10},
  {"id": 2, "lv": 2, "piece": 5, "coin": 100, "score": 12},
  {"id": 3, "lv": 3, "piece": 10, "coin": 200, "score": 14},
  {"id": 10, "lv": 10, "piece": 50, "coin": 900, "score": 40}
])";

// The shell as the root has it: its `instance`, for the advertising and the delayed calls.
class TestRoot : public App::AppCommon {
public:
    TestRoot() { _instance.Claim(this); }
    // Writes the inherited status directly, so a test can move from before the backend check to
    // after it at a chosen moment. Nothing here sets it back.
    void BackendUp() { dependencyStatus_ = DependencyStatus::Available; }
};

// The data folder and the wall clock, set before the lobby wakes and loads the record.
struct LobbyEnvironment {
    LobbyEnvironment() {
        // The folders must be redirected before the preferences load, or the load and the wipe
        // after it would work on whatever data path was set earlier.
        platform::Folders::SetPersistentDataPath(folder.Sub("data"));
        platform::Folders::SetTemporaryCachePath(folder.Sub("cache"));
        platform::Prefs::Load();
        platform::Prefs::DeleteAll();
        MVUser::Reset();
        Clock::Set(*Clock::ParseIso("2026-03-05 10:00:00"));
    }
    // Although declared below the constructor, this member is initialized before the constructor's
    // body runs, so the paths can be taken from it there.
    platform::testing::TempFolder folder{"lobby"};
};

// The members are built in declaration order, and the constructor's body runs last. The
// environment therefore exists before the shell, the popups and the lobby, while the tables and
// the language arrive only after the lobby has woken.
struct LobbyTest : ::testing::Test {
    LobbyTest() {
        Clock::Set(*Clock::ParseIso("2026-03-05 10:00:00"));
        Statics::ServerStatic::Parse<Statics::Locale>(LOCALE);
        Statics::ServerStatic::Parse<Server::Static::BreadLevel>(LEVELS);
        shell->SetLanguage(ELanguage::Ko);
    }
    // This body runs before the members are destroyed, so the temporary folder still exists while
    // the preferences are wiped.
    ~LobbyTest() override { platform::Prefs::DeleteAll(); }

    metagame_test::SoundScene scene;
    LobbyEnvironment environment;
    // Kept as the base type although the object is a TestRoot, which is what makes the downcast in
    // the backend test valid. It comes before the popups and the lobby so that the shell's
    // instance is claimed when they wake.
    App::AppCommon* shell = platform::GameObject::Create("Shell")->AddComponent<TestRoot>();
    PopupManager* popups = PopupLayerLayout::Build(nullptr);
    UIController* lobby = LobbyLayout::Build(nullptr);

    // Runs a command by its registered name, as automation would, and returns its reply. A missing
    // command gives a text of its own, so a lost registration fails the comparison instead of
    // dereferencing null.
    std::string Call(const char* name, std::vector<std::string> args = {}) {
        const auto* call = platform::AutomationRegistry::FindCall(name);
        return call != nullptr ? (*call)(args) : "not registered";
    }
};

TEST_F(LobbyTest, WakesWithTheTitleScreenUnderAHiddenOverlay) {
    EXPECT_EQ(UIController::singleton, lobby);
    EXPECT_TRUE(UIController::IsReady());
    ASSERT_NE(lobby->m_Title, nullptr);
    ASSERT_NE(lobby->m_Loading, nullptr);
    // Checking activeInHierarchy also covers the parents: a title switched on under a disabled
    // parent would fail here.
    EXPECT_TRUE(lobby->m_Title->activeInHierarchy());
    EXPECT_FALSE(lobby->m_Loading->activeInHierarchy());
}

// The overlay covers the whole window, over the lobby, the coin counter and the popups, and
// takes every tap while it is up.
TEST_F(LobbyTest, LoadingCoversEverythingAndTakesEveryTap) {
    TopHudLayout::Build(nullptr);
    int oks = 0;
    auto* alert = PopupManager::ShowPopup<PopupAlert>();
    alert->event_ok = [&] { ++oks; };
    metagame_test::StepSeconds(0.5);
    // Worked out anew at each call, because the button's place on the canvas can change with the
    // screen size set in the loop.
    auto okCentre = [&] {
        return metagame_test::CentreOf(*alert->gameObject().FindChild("Card/Ok"));
    };
    // The topmost hit may be a child of the overlay, so the search climbs the parents. A point
    // that hits nothing starts at null and counts as uncovered.
    auto underOverlay = [&](const platform::GameObject* hit) {
        for (; hit != nullptr; hit = hit->parent()) {
            if (hit == lobby->m_Loading)
                return true;
        }
        return false;
    };
    const struct { int width, height; } screens[] = {{480, 800}, {1280, 720}, {720, 1600}};
    UIController::ShowLoading();
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        platform::CanvasScaler::SetCurrent(s.width, s.height);
        const auto& scaler = platform::CanvasScaler::Current();
        // An 11 by 11 grid that includes the edges: at width 480, x = 10 gives pixel 479, the last
        // column. Letterboxed or stretched margins are therefore tested too, not just the middle
        // of the canvas.
        for (int y = 0; y <= 10; ++y) {
            for (int x = 0; x <= 10; ++x) {
                const platform::Vector2 pixel{(s.width - 1) * x / 10.0f,
                                              (s.height - 1) * y / 10.0f};
                const platform::Vector2 point = scaler.PixelToCanvas(pixel);
                EXPECT_TRUE(underOverlay(platform::EventSystem::Raycast(point)))
                    << "at pixel " << pixel.x << ", " << pixel.y;
                // Being hit is not enough. No object may be found to handle the tap either, so
                // that it ends at the overlay instead of passing to something else.
                EXPECT_EQ(platform::EventSystem::HandlerObjectAt(point), nullptr);
            }
        }
        EXPECT_TRUE(underOverlay(platform::EventSystem::Raycast(okCentre())));
    }
    // The scaler is shared state, so the portrait size is restored before the taps, and for
    // whatever runs afterwards.
    platform::CanvasScaler::SetCurrent(480, 800);
    metagame_test::TapAt(okCentre());
    EXPECT_EQ(oks, 0);
    EXPECT_EQ(PopupManager::GetPopupCount(), 1);

    UIController::HideLoading();
    // The same tap now lands, which proves that the earlier one was aimed at the button and was
    // stopped by the overlay alone.
    metagame_test::TapAt(okCentre());
    EXPECT_EQ(oks, 1);
}

TEST_F(LobbyTest, LoadingComesAndGoes) {
    UIController::ShowLoading();
    EXPECT_TRUE(lobby->m_Loading->activeInHierarchy());
    // Showing is not counted: after two shows, the single hide below is enough to take the overlay
    // away.
    UIController::ShowLoading();
    EXPECT_TRUE(lobby->m_Loading->activeInHierarchy());
    UIController::HideLoading();
    EXPECT_FALSE(lobby->m_Loading->activeInHierarchy());
    EXPECT_TRUE(lobby->m_Title->activeInHierarchy());
}

// The format changes strictly above each boundary. 3601 seconds is 1 h 0 min 1 s and gets hours,
// but exactly 3600 stays "60:00"; likewise 61 gives "01:01", while 60 still uses the plain seconds
// text.
TEST_F(LobbyTest, CountdownTextsToMidnight) {
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {{3601, "01:00:01"}, {3600, "60:00"}, {61, "01:01"}, {60, "60초"},
                 {1, "1초"},         {0, ""},         {-5, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(UIController::BonusCountdownText(c.seconds), c.text);
    }
}

TEST_F(LobbyTest, RankLinesAndTheWeeksTimeLeft) {
    // Zero and negative ranks both mean no place in the ranking, so neither may reach the numbered
    // format.
    EXPECT_EQ(UIController::RankingText(0), "순위권 밖");
    EXPECT_EQ(UIController::RankingText(-2), "순위권 밖");
    EXPECT_EQ(UIController::RankingText(3), "3위");
    using chrono::hours, chrono::minutes, chrono::seconds, chrono::days;
    // From a day upwards the text with days is chosen. The day count is not padded, while hours,
    // minutes and seconds take two digits; without a whole day the shorter text is used.
    EXPECT_EQ(UIController::RankingTimeText(days{2} + hours{3} + minutes{4} + seconds{5}),
              "남은시간 2일 03:04:05");
    EXPECT_EQ(UIController::RankingTimeText(hours{3} + minutes{4} + seconds{5}),
              "남은시간 03:04:05");
    // The text is looked up at each call, so a language change applies to the next one without
    // rebuilding the lobby.
    shell->SetLanguage(ELanguage::En);
    EXPECT_EQ(UIController::RankingText(12), "#12");
}

// The week ends at the midnight that begins Sunday, and that instant already belongs to the next
// week. One second before it the end is still 2026-03-08; on it, the end jumps to 2026-03-15.
TEST_F(LobbyTest, TheRankingWeekEndsAtTheComingSundayMidnight) {
    const struct {
        const char* now;
        const char* end;
    } cases[] = {
        {"2026-03-05 10:00:00", "2026-03-08 00:00:00"},  // a Thursday
        {"2026-03-08 00:00:00", "2026-03-15 00:00:00"},  // on a Sunday: seven days ahead
        {"2026-03-07 23:59:59", "2026-03-08 00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(Clock::FormatIso(UIController::RankingWeekEnd(*Clock::ParseIso(c.now))), c.end);
    }
}

TEST_F(LobbyTest, TheBadgeCountsBreadsWithThePiecesForTheirNextLevelButNeverALevelTen) {
    MVUser::BreadLV(1, 1);
    MVUser::BreadCnt(1, 5);  // enough for level 2
    MVUser::BreadLV(2, 2);
    MVUser::BreadCnt(2, 9);  // one short of level 3
    MVUser::BreadLV(3, 10);
    MVUser::BreadCnt(3, 999);  // at the top, whatever the pieces
    // Only bread 1 counts: it has 5 of the 5 pieces for level 2, bread 2 has 9 of 10, and bread 3
    // is excluded by its level before its 999 pieces matter.
    EXPECT_EQ(UIController::UpgradableBreads(), 1);
    lobby->RefreshText();
    EXPECT_TRUE(lobby->m_LevelUpMark->activeSelf());
    EXPECT_EQ(lobby->m_LevelUpCnt->text(), "1");
    // With no bread left to upgrade the mark is hidden altogether, instead of showing a zero.
    MVUser::BreadCnt(1, 0);
    lobby->RefreshText();
    EXPECT_FALSE(lobby->m_LevelUpMark->activeSelf());
}

// Elapsed time plays no part. Almost 24 hours within one date gives no new bonus, while a single
// second across midnight does. The year and month count as well as the day number.
TEST_F(LobbyTest, TheDailyBonusComparesTheCalendarDate) {
    const struct {
        const char* claimed;
        const char* now;
        bool available;
    } cases[] = {
        {"2026-03-05 00:00:01", "2026-03-05 23:59:59", false},
        {"2026-03-04 23:59:59", "2026-03-05 00:00:00", true},
        {"2026-02-05 09:00:00", "2026-03-05 10:00:00", true},  // the same day of a later month
        {"0001-01-01 00:00:00", "2026-03-01 10:00:00", true},  // an unreadable claim time
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        MVUser::LastDailyBonusTime(*Clock::ParseIso(c.claimed));
        Clock::Set(*Clock::ParseIso(c.now));
        EXPECT_EQ(UIController::IsDailyBonusAvailable(), c.available);
    }
}

TEST_F(LobbyTest, TheCountdownRunsToMidnightAndTheButtonTurnsReady) {
    MVUser::LastDailyBonusTime(*Clock::ParseIso("2026-03-05 09:00:00"));
    Clock::Set(*Clock::ParseIso("2026-03-05 23:59:58"));
    // The claim time and the clock were changed after the lobby woke, so its button needs a
    // refresh to pick them up. Two seconds remain until midnight.
    UIController::Refresh();
    EXPECT_TRUE(lobby->m_DailyBonusCounting->activeSelf());
    EXPECT_FALSE(lobby->m_DailyBonusActive->activeSelf());
    EXPECT_EQ(lobby->m_DailyBonusLabel->text(), "2초");
    // No refresh is called this time: 3.1 seconds carry the countdown past midnight, and the lobby
    // must switch the button by itself.
    metagame_test::StepSeconds(3.1);
    EXPECT_TRUE(lobby->m_DailyBonusActive->activeSelf());
    EXPECT_EQ(lobby->m_DailyBonusLabel->text(), "보너스 받기");
}

// A table with one row of probability 1.0 makes the draw certain, so the test can expect exactly
// 100 coins. The claim time is put on the previous day to make the bonus available.
TEST_F(LobbyTest, AClaimedCoinBonusPaysOnceStampsTheDayAndStartsTheCountdown) {
    Statics::ServerStatic::Parse<Server::Static::DailyBonus>(
        R"([{"id": 1, "reward_type": 1, "cnt": 100, "probability": 1.0}])");
    MVUser::LastDailyBonusTime(*Clock::ParseIso("2026-03-04 09:00:00"));
    const int cash = MVUser::Cash();
    lobby->OnClickDailyBonus();
    EXPECT_EQ(MVUser::Cash(), cash + 100);
    // One claim on a freshly reset record leaves the counter at two.
    EXPECT_EQ(MVUser::DailyBonusCount(), 2);
    EXPECT_FALSE(UIController::IsDailyBonusAvailable());
    EXPECT_EQ(PopupManager::PopupStack(), std::vector<std::string>{"PopupRewardAlert"});
    EXPECT_TRUE(lobby->m_DailyBonusCounting->activeSelf());
    lobby->OnClickDailyBonus();
    EXPECT_EQ(MVUser::Cash(), cash + 100) << "a second press the same day does nothing";
    // The notice is chained to the closing of the reward popup, so it appears only now and stands
    // alone on the stack.
    PopupManager::GetCurrentPopup()->OnClose();
    EXPECT_EQ(PopupManager::PopupStack(), std::vector<std::string>{"PopupAlert"})
        << "closing the reward shows the notice";
}

// The claim's own event waits for the backend's check; the click events of the button do not.
TEST_F(LobbyTest, BeforeTheBackendCheckTheBonusEventIsDroppedButItsClicksAreSent) {
    Statics::ServerStatic::Parse<Server::Static::DailyBonus>(
        R"([{"id": 1, "reward_type": 1, "cnt": 100, "probability": 1.0}])");
    const struct {
        bool backendUp;
        std::vector<std::string> events;
    } cases[] = {
        {false, {"ui_daily_bonus", "ui_main_click_gift"}},
        {true,
         {"daily_bonus", "ui_daily_bonus", "ui_main_click_gift", "coin_get_acquire_daily_bonus"}},
    };
    // The cases share one shell, and the backend status only moves forward, so the case before the
    // check has to come first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.backendUp ? "after the check" : "before the check");
        if (c.backendUp)
            static_cast<TestRoot*>(shell)->BackendUp();
        // The previous round stamped today as claimed. Moving the stamp back a day makes the bonus
        // available again, and resetting the analytics leaves only this press in the log.
        MVUser::LastDailyBonusTime(*Clock::ParseIso("2026-03-04 09:00:00"));
        platform::Analytics::Reset();
        lobby->OnClickDailyBonus();
        std::vector<std::string> names;
        for (const auto& event : platform::Analytics::Events())
            names.push_back(event.name);
        EXPECT_EQ(names, c.events);
    }
}

TEST_F(LobbyTest, TheSettingsButtonOpensTheOptions) {
    platform::Analytics::Reset();
    lobby->OnSetting();
    EXPECT_EQ(PopupManager::PopupStack(), std::vector<std::string>{"PopupOption"});
    // Asserted, not just expected, because the next line indexes the first event.
    ASSERT_EQ(platform::Analytics::Events().size(), 1u);
    EXPECT_EQ(platform::Analytics::Events()[0].name, "ui_setting");
}

// The bread and collection buttons open their screens; leaving the bread screen recounts the
// lobby's badge, since an upgrade there spends the pieces it counted.
TEST_F(LobbyTest, TheBreadButtonsOpenTheirScreensAndTheBadgeFollowsAnUpgrade) {
    MVUser::BreadCnt(1, 5);
    lobby->RefreshText();
    ASSERT_TRUE(lobby->m_LevelUpMark->activeSelf());
    platform::Analytics::Reset();
    lobby->OnBreadLevelUP();
    EXPECT_EQ(PopupManager::PopupStack(), std::vector<std::string>{"PopupBreadLevelup"});
    std::vector<std::string> names;
    for (const auto& event : platform::Analytics::Events())
        names.push_back(event.name);
    // One press logs both events, and the comparison covers their order too.
    EXPECT_EQ(names, (std::vector<std::string>{"ui_main_click_char", "ui_collection"}));
    // Stands in for an upgrade by taking the pieces away while the bread screen is open. The test
    // does not refresh the lobby afterwards, so the badge can go out only through the closing of
    // that screen.
    MVUser::BreadCnt(1, 0);
    PopupManager::GetCurrentPopup()->OnClose();
    metagame_test::StepSeconds(0.5);
    EXPECT_FALSE(lobby->m_LevelUpMark->activeSelf());
    lobby->OnCollection();
    EXPECT_EQ(PopupManager::PopupStack(), std::vector<std::string>{"PopupCollection"});
}

TEST_F(LobbyTest, TheExtraBonusForAVideoPaysTwiceTheBonusOnTopOfIt) {
    Statics::ServerStatic::Parse<Server::Static::DailyBonus>(
        R"([{"id": 1, "reward_type": 102, "cnt": 3, "probability": 1.0}])");
    MVUser::LastDailyBonusTime(*Clock::ParseIso("2026-03-04 09:00:00"));
    // The video must be loaded before the claim, since the popup offers the extra bonus only while
    // one is available.
    ads_test::LoadVideo();
    const int items = MVUser::Item2();
    lobby->OnClickDailyBonus();
    auto* reward = PopupManager::GetPopup<PopupRewardAlert>();
    ASSERT_NE(reward, nullptr);
    EXPECT_TRUE(reward->m_ExtarBonus->activeSelf()) << "offered while a video is loaded";
    reward->OnExtraBonus();
    ads_test::FinishVideo();
    // The bonus of 3 is paid at the claim and twice that after the video: 3 + 6 = 9 items in
    // total.
    EXPECT_EQ(MVUser::Item2(), items + 3 + 2 * 3);
    EXPECT_EQ(MVUser::RewardAdsCount(), 1);
    EXPECT_EQ(PopupManager::PopupStack(), std::vector<std::string>{"PopupRewardAlert"})
        << "the reward popup is shown again, not stacked";
    EXPECT_FALSE(reward->m_ExtarBonus->activeSelf()) << "the second showing offers no more";
    // Turning fill off keeps another video from loading, so this second request has nothing to
    // play and the total stays at 9.
    platform::HouseAds::SetFillOverride(false);
    reward->OnExtraBonus();
    ads_test::FinishVideo();
    EXPECT_EQ(MVUser::Item2(), items + 9) << "no video is loaded for a second extra";
}

TEST_F(LobbyTest, AnUnknownRewardUsesTheDayUpWithANoticeNamingTheType) {
    Statics::ServerStatic::Parse<Server::Static::DailyBonus>(
        R"([{"id": 1, "reward_type": 7, "cnt": 100, "probability": 1.0}])");
    MVUser::LastDailyBonusTime(*Clock::ParseIso("2026-03-04 09:00:00"));
    const int cash = MVUser::Cash();
    lobby->OnClickDailyBonus();
    EXPECT_EQ(MVUser::Cash(), cash);
    // The day is stamped even though nothing was paid, so the player cannot press again for
    // another draw on the same date.
    EXPECT_FALSE(UIController::IsDailyBonusAvailable());
    auto* alert = dynamic_cast<PopupAlert*>(PopupManager::GetCurrentPopup());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->m_Contents->text(), "내일 또 오세요! - 7");
}

TEST_F(LobbyTest, ShowTitleBringsBackTheLobbyWithItsMusicAndDisplays) {
    MVUser::BestScore(12345);
    // Leaves the lobby first, so that the checks below see ShowTitle restore it and not the state
    // it woke in.
    UIController::ShowIngame();
    EXPECT_FALSE(lobby->m_Title->activeInHierarchy());
    EXPECT_EQ(Call("MetaGame.UIController.ShowTitle"), "");
    EXPECT_TRUE(lobby->m_Title->activeInHierarchy());
    EXPECT_FALSE(lobby->m_IngameCanvas->activeSelf());
    // The best score set above appears with a thousands separator, so the display was filled again
    // on the way back.
    EXPECT_EQ(lobby->m_TitleText->text(), "12,345");
    EXPECT_TRUE(lobby->m_BestLevel->activeSelf());
    auto music = scene.device->Snapshot().music;
    EXPECT_EQ(music.clip, "WalkingInThePark");
    EXPECT_FLOAT_EQ(music.volume, 1.0f);
    EXPECT_EQ(Call("MetaGame.UIController.ShowTitle", {"now"}), "takes no arguments");
}

TEST_F(LobbyTest, ThePlayButtonPulsesOncePerSecond) {
    // Starts the pulse from a known scale. One cycle lasts a second: the button peaks at 1.1 after
    // half of it and is back near 1.0 at the end.
    lobby->m_PlayBtn->transform().SetLocalScale(1.0f);
    metagame_test::StepSeconds(0.5);
    EXPECT_NEAR(lobby->m_PlayBtn->transform().localScale().x, 1.1f, 0.01f);
    metagame_test::StepSeconds(0.5);
    EXPECT_NEAR(lobby->m_PlayBtn->transform().localScale().x, 1.0f, 0.02f);
}

TEST_F(LobbyTest, WithoutTheLobbyEverythingIsQuiet) {
    platform::GameObject::Destroy(&lobby->gameObject());
    // The frame step lets the destruction take effect before readiness is checked.
    platform::testing::StepFrame();
    EXPECT_FALSE(UIController::IsReady());
    // These static calls have no lobby to act on and must return without touching one. The
    // automation command outlives the lobby and answers with a reason instead.
    UIController::ShowTitle();
    UIController::Refresh();
    UIController::ShowLoading();
    UIController::HideLoading();
    UIController::PlayIngame();
    EXPECT_EQ(Call("MetaGame.UIController.ShowTitle"), "the lobby is not set up");
}

}  // namespace
}  // namespace MetaGame
