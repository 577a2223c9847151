// The sound service inside a headless application, seen through the automation driver's
// state dump: the start-up's three calls, the switches and the click throttle per frame.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/mv_sound_manager.h"
#include "app/sound_manager.h"
#include "platform/automation/automation_registry.h"
#include "platform/automation/driver.h"
#include "platform/core/reset_registry.h"
#include "platform/core/resources.h"
#include "platform/host/application.h"
#include "platform/host/options.h"

namespace {

namespace fs = std::filesystem;
using App::SoundManager;

// Runs scripts against a real headless application. SetUp builds the application, registers the
// start-up and two extra calls, and attaches a driver; a test passes its script to Run and the
// driver compares the state dump with the "expect" lines. Sound manager, resource root and
// automation calls are process-wide, so TearDown has to undo them.
class SoundDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears process-wide state that earlier tests may have left before the application is
        // built on it.
        platform::ResetRegistry::ResetAll();
        previousRoot = platform::Resources::Root();
        dir = fs::temp_directory_path() / ("morvale-sound-driver-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        platform::Options options;
        options.headless = true;
        options.dataDir = (dir / "data").string();
        options.cacheDir = (dir / "cache").string();
        platform::Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
        app = std::make_unique<platform::Application>(options);
        ASSERT_TRUE(app->Init());
        // Init has to come first, since sound requests made without a manager are dropped: in
        // another order the title music would not start and no error would tell.
        app->SetStartup([] {
            SoundManager::Init();
            MVSoundManager::AssignClipID();
            SoundManager::PlayBGM(MVSoundManager::BGM_title);
        });
        // Both clicks happen inside one driver call, with no frame between them, so they read the
        // same clock.
        platform::AutomationRegistry::RegisterCall("Test.ClickTwice",
                                                   [](const std::vector<std::string>&) {
                                                       SoundManager::PlayFX_BTN();
                                                       SoundManager::PlayFX_BTN();
                                                       return std::string();
                                                   });
        platform::AutomationRegistry::RegisterCall(
            "Test.MuteMusic", [](const std::vector<std::string>& args) {
                // Exactly one argument "on" mutes; any other argument list, an empty one included,
                // turns the music back on.
                SoundManager::IsMuteBGM(args.size() == 1 && args[0] == "on");
                return std::string();
            });
        driver = std::make_unique<platform::Driver>(*app, out);
    }
    void TearDown() override {
        // The driver was built on a reference to the application, so it goes first.
        driver.reset();
        app.reset();
        platform::AutomationRegistry::Clear();
        platform::Resources::SetRoot(previousRoot);
        // These ids are static strings that outlive the application; a later test in this process
        // would otherwise start with a button sound already set.
        SoundManager::SFX_button.clear();
        SoundManager::SFX_popup_close.clear();
        fs::remove_all(dir);
    }

    bool Run(const std::string& script) {
        std::istringstream in(script);
        // Zero is the driver's result for a script whose lines all passed; after a failure
        // driver->error() tells which one, hence the tests print it.
        return driver->Run(in) == 0;
    }

    std::string previousRoot;
    fs::path dir;
    std::ostringstream out;
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::Driver> driver;
};

// The script also shows that muting halts the music and stores 1 in the prefs, and that unmuting
// resumes it without another PlayBGM.
TEST_F(SoundDriverTest, StartUpPlaysTheTitleMusicOnTheApplicationsDevice) {
    EXPECT_TRUE(
        Run("start\n"
            "frames 1\n"
            "expect sound.bgm == WalkingInThePark\n"
            "expect sound.music.playing == true\n"
            "expect sound.IsMuteBGM == false\n"
            "expect sound.backend == null\n"
            "call Test.MuteMusic on\n"
            "expect sound.music.playing == false\n"
            "expect prefs.IsMuteBGM == 1\n"
            "call Test.MuteMusic off\n"
            "expect sound.music.playing == true\n"))
        << driver->error();
    ASSERT_NE(SoundManager::singleton, nullptr);
    // Compares addresses: the manager must use the application's own device, not a silent one it
    // made for itself.
    EXPECT_EQ(&SoundManager::singleton->device(), &app->audio());
}

// The played count runs on over the whole script, so the second pair of clicks raises it from 1 to
// 2. The first "frames 1" matters too: a click at the clock's initial time would give no sound.
TEST_F(SoundDriverTest, ClicksOfOneFrameGiveOneSound) {
    EXPECT_TRUE(
        Run("start\n"
            "frames 1\n"
            "call Test.ClickTwice\n"
            "expect sound.effects.played == 1\n"
            "frames 1\n"
            "call Test.ClickTwice\n"
            "expect sound.effects.played == 2\n"
            "expect sound.effects.recent contains DM-CGS-31\n"))
        << driver->error();
}

}  // namespace
