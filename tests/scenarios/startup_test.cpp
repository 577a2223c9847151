/*
 * Starts the game headless and checks how it reaches the title and how the back key behaves there.
 * The driver runs script steps against the game, while the analytics events recorded on the way
 * show which startup steps ran and in what order. One fixture repeats the startup with the cloud
 * switched off. The popup tests depend on the order of the stack, as the back key acts on the
 * topmost popup and asks to quit when none is open.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/app_common.h"
#include "app/root/game_scene.h"
#include "app/root/morvale.h"
#include "game_scenario.h"
#include "platform/automation/automation_registry.h"
#include "platform/automation/driver.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/resources.h"
#include "platform/host/application.h"
#include "platform/services/analytics.h"

namespace {

namespace fs = std::filesystem;

class StartupScenario : public scenario::GameScenario {
protected:
    std::vector<std::string> FunnelEvents() {
        std::vector<std::string> names;
        for (const auto& e : platform::Analytics::Events()) {
            // Searching backwards from position 0 can only match at the start of the name, so this
            // is a prefix test. Recording order is kept, which lets the tests compare whole
            // sequences.
            if (e.name.rfind("funnel_init", 0) == 0)
                names.push_back(e.name);
        }
        return names;
    }
};

TEST_F(StartupScenario, ReachesTheTitleInKoreanWithTheFunnelInOrder) {
    // English is stored before the script's first step, and the title must come up in Korean all
    // the same, with the stored value changed too.
    platform::Prefs::SetInt(App::AppCommon::KEY_LANGUAGE, static_cast<int>(App::ELanguage::En));
    ASSERT_TRUE(
        Run("wait 1\n"
            "expect language == Ko\n"
            "expect prefs.AppCommon.Language == 2\n"
            "expect popups == []\n"))
        << driver->error();
    // The embedded backend is up, so the sign-in step (funnel_init_1-2) runs.
    EXPECT_EQ(FunnelEvents(),
              (std::vector<std::string>{"funnel_init_1", "funnel_init_1-1", "funnel_init_1-2",
                                        "funnel_init_2", "funnel_init_3", "funnel_init_4",
                                        "funnel_init_5", "funnel_init_6", "funnel_init_7"}));
    EXPECT_TRUE(fs::exists(dir / "data" / "analytics.jsonl"));
}

// Turns the cloud off through the options, so the inherited helpers watch a startup without a
// sign-in.
class StartupWithoutCloud : public StartupScenario {
protected:
    void Configure(platform::Options& options) override { options.cloudOff = true; }
};

TEST_F(StartupWithoutCloud, SkipsTheSignInAndStillReachesTheTitle) {
    ASSERT_TRUE(
        Run("wait 1\n"
            "expect cloud.available == false\n"
            "expect cloud.uid == \"\"\n"
            "expect popups == []\n"))
        << driver->error();
    // The same sequence as with the cloud, less funnel_init_1-2: eight events instead of nine.
    EXPECT_EQ(FunnelEvents(),
              (std::vector<std::string>{"funnel_init_1", "funnel_init_1-1", "funnel_init_2",
                                        "funnel_init_3", "funnel_init_4", "funnel_init_5",
                                        "funnel_init_6", "funnel_init_7"}));
    EXPECT_TRUE(static_cast<App::Morvale*>(App::AppCommon::instance())->startupFinished());
}

TEST_F(StartupScenario, BackKeyInTheLobbyAsksToQuitAndYesEndsTheProgram) {
    // The first escape opens the question, the second dismisses it without quitting, and the third
    // opens it again so that the right button can confirm.
    ASSERT_TRUE(
        Run("wait 1\n"
            "key escape\n"
            "wait 0.5\n"
            "expect popups == [\"PopupConfirm\"]\n"
            "expect objects.PopupConfirm/Card/Contents.text == 게임을 종료할까요?\n"
            "key escape\n"
            "wait 0.5\n"
            "expect popups == []\n"
            "key escape\n"
            "wait 0.5\n"
            "tap PopupConfirm/Card/Right\n"
            "wait 1\n"))
        << driver->error();
    EXPECT_FALSE(app->running()) << "the quit confirmation's right button ends the program";
}

TEST_F(StartupScenario, BackKeyClosesOnlyTheTopPopupAndGoesPastTheLoadingOverlay) {
    ASSERT_TRUE(
        Run("wait 1\n"
            "call MetaGame.PopupTutorial.Show\n"
            "key escape   # no popup under the tutorial: it closes\n"
            "wait 0.5\n"
            "expect popups == []\n"
            "call MetaGame.PopupTutorial.Show\n"
            "wait 0.5\n"))
        << driver->error();
    // Opened directly because the back key would close the tutorial instead of asking to quit.
    // This puts two popups on the stack, and each escape must then remove just one, the upper
    // first.
    App::AppCommon::instance()->ShowQuitPopup();
    ASSERT_TRUE(
        Run("expect popups == [\"PopupTutorial\", \"PopupConfirm\"]\n"
            "key escape\n"
            "wait 0.5\n"
            "expect popups == [\"PopupTutorial\"]\n"
            "key escape\n"
            "wait 0.5\n"
            "expect popups == []\n"))
        << driver->error();
    // The overlay over the lobby does not stop the back key from asking to quit.
    App::AppCommon::instance()->ShowLoading();
    // The exact match also shows that the loading overlay is not listed among the popups.
    ASSERT_TRUE(
        Run("key escape\n"
            "wait 0.5\n"
            "expect popups == [\"PopupConfirm\"]\n"))
        << driver->error();
}

}  // namespace
