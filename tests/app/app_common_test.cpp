/*
 * Tests the application shell: the device locale's mapping to a language, the stored language,
 * text lookup, the focus pause time and the forwarding of log lines to crash reporting. The
 * mapping is a pure function and is checked without a scene. The other tests run on a fixture that
 * points the prefs at an empty temporary folder, so prefs a test stores must be written before
 * MakeShell, whose single frame makes the shell read them. Language, prefs, log and crash reports
 * are reached through statics, so tests set or reset what they compare.
 */
#include "app/app_common.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/folders.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/game_object.h"
#include "platform/core/prefs.h"
#include "platform/services/crash_reporter.h"
#include "player/ext/extension_method.h"
#include "static_data/locale.h"
#include "static_data/server_static.h"

namespace App {
namespace {

namespace fs = std::filesystem;

class AppCommonTest : public ::testing::Test, public platform::testing::SceneFixture {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder;
        // the removal below clears what an earlier process with the same id may have left.
        dir = fs::temp_directory_path() / ("morvale-app-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        // The path has to be set before Load, or the prefs would not come from the empty test
        // folder.
        platform::Folders::SetPersistentDataPath(dir.string());
        platform::Prefs::Load();
        platform::Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        platform::Log::SetEchoToStderr(true);
        fs::remove_all(dir);
    }
    AppCommon* MakeShell() {
        auto* shell = platform::GameObject::Create("Shell")->AddComponent<AppCommon>();
        platform::testing::StepFrame();  // Start runs Init
        return shell;
    }
    fs::path dir;
};

TEST(AppLanguage, DeviceLocalesMapToTheTenLanguages) {
    struct Case {
        const char* locale;
        ELanguage language;
    };
    // Chinese is split by region: a bare "zh" and zh_CN are Simplified, zh_TW and zh_HK
    // Traditional. A locale without a language of its own, such as pt_BR or C, ends in English.
    const Case cases[] = {
        {"zh_CN.UTF-8", ELanguage::Zh_Simp},
        {"zh", ELanguage::Zh_Simp},
        {"zh_TW.UTF-8", ELanguage::Zh_Trad},
        {"zh_HK", ELanguage::Zh_Trad},
        {"fr_FR.UTF-8", ELanguage::Fr},
        {"de_AT", ELanguage::De},
        {"id_ID", ELanguage::Id},
        {"ja_JP.UTF-8", ELanguage::Ja},
        {"ko_KR.UTF-8", ELanguage::Ko},
        {"es_MX", ELanguage::Es},
        {"th_TH", ELanguage::Th},
        {"en_GB.UTF-8", ELanguage::En},
        {"C.UTF-8", ELanguage::En},
        {"pt_BR", ELanguage::En},
        {"frr_DE", ELanguage::En},  // North Frisian is not French
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(AppCommon::MapDeviceLanguage(c.locale), c.language);
    }
}

TEST_F(AppCommonTest, TheStoredLanguageWinsAndEveryWriteIsStored) {
    // Written before the shell exists, because Init reads the stored language during MakeShell's
    // frame.
    platform::Prefs::SetInt(AppCommon::KEY_LANGUAGE, static_cast<int>(ELanguage::Th));
    AppCommon* shell = MakeShell();
    EXPECT_EQ(shell->Language(), ELanguage::Th);
    shell->SetLanguage(ELanguage::Ja);
    EXPECT_EQ(platform::Prefs::GetInt(AppCommon::KEY_LANGUAGE), static_cast<int>(ELanguage::Ja));
}

TEST_F(AppCommonTest, LocaleFollowsTheCurrentLanguageWithoutFallBack) {
    Statics::ServerStatic::Parse<Statics::Locale>(
        R"([{"id":1,"key":"QUIT_QUIT","en":"Quit","ko":"종료","ja":"","de":"Beenden","fr":"Quitter",
             "es":"Salir","th":"ออก","id_":"Keluar","zh_simp":"退出","zh_trad":"退出"}])");
    AppCommon* shell = MakeShell();
    shell->SetLanguage(ELanguage::Ko);
    EXPECT_EQ(VelkUtil::ExtensionMethod::Locale("QUIT_QUIT"), "종료");
    shell->SetLanguage(ELanguage::Ja);
    EXPECT_EQ(VelkUtil::ExtensionMethod::Locale("QUIT_QUIT"), "") << "an empty column stays empty";
    // A key without a row comes back as the key itself, unlike the empty Japanese column above,
    // which comes back empty. With the language None even a known key is returned unchanged.
    EXPECT_EQ(VelkUtil::ExtensionMethod::Locale("QUIT_CONTENTS"), "QUIT_CONTENTS");
    shell->SetLanguage(ELanguage::None);
    EXPECT_EQ(VelkUtil::ExtensionMethod::Locale("QUIT_QUIT"), "QUIT_QUIT");
}

TEST_F(AppCommonTest, FocusChangesInTheFirstFiveSecondsAreIgnored) {
    AppCommon* shell = MakeShell();
    // At 60 frames a second this is 3 s, inside the ignored span; the next 180 frames bring the
    // time to about 6 s, past it. The tolerance of 0.05 s covers the extra frame that MakeShell
    // steps.
    platform::testing::StepFrames(60 * 3);
    platform::Scene::Current().BroadcastFocus(false);
    EXPECT_EQ(shell->pauseTime(), 0.0f);
    platform::testing::StepFrames(60 * 3);
    platform::Scene::Current().BroadcastFocus(false);
    EXPECT_NEAR(shell->pauseTime(), 6.0f, 0.05f);
}

TEST_F(AppCommonTest, ErrorsAndExceptionsReachCrashReportingTwiceOtherLinesNot) {
    MakeShell();
    // Drops whatever the shell's start reported, so that the count below belongs to these three
    // lines.
    platform::CrashReporter::Reset();
    platform::Log::Info("just a line");
    platform::Log::Warning("a warning");
    platform::Log::Exception("boom", "at somewhere\n");
    ASSERT_EQ(platform::CrashReporter::Reports().size(), 2u);
    EXPECT_EQ(platform::CrashReporter::Reports()[0].kind, "log");
    // The message and the stack are joined with nothing between them, so "boom" and "at somewhere"
    // run together.
    EXPECT_EQ(platform::CrashReporter::Reports()[0].text, "boomat somewhere\n");
    EXPECT_EQ(platform::CrashReporter::Reports()[1].kind, "exception");
}

}  // namespace
}  // namespace App
