/*
 * Drives the options, language and pause popups by calling their handlers directly, then reads
 * back their texts, colours and active objects, the preferences file, the recorded sound effects
 * and the music source. The fixture builds the root and the popup layer first, then points the
 * preferences at a temporary folder, loads the texts and sets Korean, so a popup must be opened
 * inside the test body to see that state. Pause, playing and score flags are statics shared by the
 * whole process, which is why fixtures and tests put them back. Time moves when a test steps
 * frames, so anything checked without a step must happen inside the call itself.
 */
#include "metagame/popup_option.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/app_common.h"
#include "ingame/play_data.h"
#include "metagame/layout/popup_layer_layout.h"
#include "metagame/popup_language.h"
#include "metagame/popup_manager.h"
#include "metagame/popup_pause.h"
#include "platform/core/folders.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/prefs.h"
#include "platform/core/temp_folder.h"
#include "platform/services/url_handler.h"
#include "platform/ui/text.h"
#include "popup_test_support.h"
#include "static_data/locale.h"
#include "static_data/server_static.h"
#include "static_data/systems.h"

namespace MetaGame {
namespace {

using App::ELanguage;
using InGame::PlayData;
using metagame_test::SFX_BUTTON;
using metagame_test::SFX_CLOSE;
using metagame_test::SFX_OPEN;
using Names = std::vector<std::string>;

// Rows 9 to 11 have no French text, so the tests that switch to French check other keys. The
// language names read the same in all three columns, which keeps a label such as "Français" stable
// whichever language is current.
constexpr const char* LOCALE = R"([
  {"id": 1, "key": "OPTION_TITLE", "en": "Settings", "ko": "설정", "fr": "Réglages"},
  {"id": 2, "key": "OPTION_BGM", "en": "Music", "ko": "배경음", "fr": "Musique"},
  {"id": 3, "key": "OPTION_SFX", "en": "Sound FX", "ko": "효과음", "fr": "Effets"},
  {"id": 4, "key": "LANGUAGE_KO", "en": "한국어", "ko": "한국어", "fr": "한국어"},
  {"id": 5, "key": "LANGUAGE_FR", "en": "Français", "ko": "Français", "fr": "Français"},
  {"id": 6, "key": "LANGUAGE_EN", "en": "English", "ko": "English", "fr": "English"},
  {"id": 7, "key": "LANGUAGE_TITLE", "en": "Language", "ko": "언어", "fr": "Langue"},
  {"id": 8, "key": "LANGUAGE_OK", "en": "OK", "ko": "확인", "fr": "OK"},
  {"id": 9, "key": "OPTION_LOGIN", "en": "Sign in", "ko": "로그인"},
  {"id": 10, "key": "OPTION_LOGOUT", "en": "Sign out", "ko": "로그아웃"},
  {"id": 11, "key": "UI_SCORE", "en": "Score", "ko": "점수"}
])";

// The root as the popups reach it; it counts the refreshes of the built screens.
class CountingRoot : public App::AppCommon {
public:
    // Claiming the instance makes this object the one that code reaching for the running app gets,
    // so it has to exist before a popup asks for it.
    CountingRoot() { _instance.Claim(this); }
    // Replaces the real refresh with a record of it. The language is captured at the moment of the
    // call, so a refresh sent before the new language was set would show up as the old one.
    void RefreshText() override {
        ++refreshes;
        languages.push_back(CurrentLanguage());
    }
    int refreshes = 0;
    std::vector<ELanguage> languages;
};

// Members are initialised in declaration order before the constructor body runs: the temporary
// folder, the sound scene, the root, then the popup layer. Keep the root ahead of the layer and
// the folder first, so that the folder is also the last to be destroyed.
struct OptionTest : ::testing::Test {
    OptionTest() {
        // The path has to be set before Load, so that loading and the later writes stay in the
        // temporary folder. DeleteAll then gives every test unmuted switches to start from.
        platform::Folders::SetPersistentDataPath(folder.Sub("data"));
        platform::Prefs::Load();
        platform::Prefs::DeleteAll();
        Statics::ServerStatic::Parse<Statics::Locale>(LOCALE);
        root->SetLanguage(ELanguage::Ko);
        PlayData::IsPause = false;
        // A fixed canvas size keeps the position of a button, and so the taps aimed at it, the
        // same on every run.
        platform::CanvasScaler::SetCurrent(480, 800);
    }
    // The body runs before the members are destroyed, so the temporary folder still exists while
    // the preferences are cleared.
    ~OptionTest() override {
        platform::Prefs::DeleteAll();
        PlayData::IsPause = false;
    }
    // The preferences as they are on disk.
    static nlohmann::json PrefsFile() {
        // With exceptions turned off, a missing or malformed file gives a discarded value here
        // instead of throwing out of parse. Reading the file afresh on each call is what proves a
        // value was written and not just held in memory.
        std::ifstream in(platform::Folders::PersistentDataPath() + "/prefs.json");
        return nlohmann::json::parse(in, nullptr, false);
    }
    const platform::MusicSource& Music() const { return scene.device->Music(); }

    platform::testing::TempFolder folder{"options"};
    metagame_test::SoundScene scene;
    CountingRoot* root = platform::GameObject::Create("Root")->AddComponent<CountingRoot>();
    PopupManager* popups = PopupLayerLayout::Build(nullptr);
};

TEST_F(OptionTest, TheSwitchesFlipTheirLooksAndAreOnDiskAtOnce) {
    auto* option = PopupManager::ShowPopup<PopupOption>();
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->m_Title->text(), "설정");
    EXPECT_EQ(option->m_Language->text(), "한국어");
    // Pointers to members let one loop run the same checks on both switches; a new switch needs
    // just another row.
    const struct {
        const char* name;
        void (PopupOption::*tap)();
        platform::GameObject* PopupOption::*on;
        platform::GameObject* PopupOption::*off;
        platform::Text* PopupOption::*caption;
        const char* key;
    } switches[] = {
        {"music", &PopupOption::OnBGM, &PopupOption::m_Bgm_On, &PopupOption::m_Bgm_Off,
         &PopupOption::m_Music, "IsMuteBGM"},
        {"effects", &PopupOption::OnSFX, &PopupOption::m_Sfx_On, &PopupOption::m_Sfx_Off,
         &PopupOption::m_Sound, "IsMuteSFX"},
    };
    for (const auto& s : switches) {
        SCOPED_TRACE(s.name);
        // The order matters: both switches start unmuted, so the first tap must store 1 and the
        // second 0.
        for (int muted : {1, 0}) {
            (option->*s.tap)();
            EXPECT_EQ((option->*s.off)->activeSelf(), muted == 1);
            // Exactly one of the two looks may be active; comparing them with each other catches
            // both shown or both hidden.
            EXPECT_NE((option->*s.on)->activeSelf(), (option->*s.off)->activeSelf());
            EXPECT_EQ((option->*s.caption)->color(),
                      muted == 1 ? option->m_DisableColor : option->m_EnableColor);
            EXPECT_EQ(PrefsFile()[s.key]["int"], muted) << "stored the moment it flips";
        }
    }
}

// The click is asked for before the switch moves: turning effects back on is silent too.
TEST_F(OptionTest, WithEffectsMutedNoButtonClicks) {
    // One click a frame at most, as for a player's taps.
    auto tap = [](auto action) {
        platform::testing::StepFrame();
        action();
    };
    auto* option = PopupManager::ShowPopup<PopupOption>();
    // Drops the sounds made by opening the popup, so the next call returns just what the taps
    // caused.
    scene.TakeEffects();
    tap([&] { option->OnSFX(); });
    EXPECT_EQ(scene.TakeEffects(), Names{SFX_BUTTON}) << "the click that turns them off";
    tap([&] { option->OnBGM(); });
    tap([&] { option->OnLanguage(); });
    // The language popup is on top here, so this closes it and leaves the options open; its
    // closing sound must be muted as well.
    tap([] { PopupManager::GetCurrentPopup()->OnClose(); });
    EXPECT_EQ(scene.TakeEffects(), Names{});
    tap([&] { option->OnSFX(); });
    EXPECT_EQ(scene.TakeEffects(), Names{}) << "not even the one that turns them on";
    // Effects are on again by now, so this tap is the first to be heard since they were muted.
    tap([&] { option->OnBGM(); });
    EXPECT_EQ(scene.TakeEffects(), Names{SFX_BUTTON});
}

// The label is created by hand and assigned to m_Login, so RefreshToggle has to be called again to
// fill in its caption. OnLogin then changes the caption by itself, without another refresh from
// the test.
TEST_F(OptionTest, TheSignInCaptionFollowsTheRequest) {
    auto* option = PopupManager::ShowPopup<PopupOption>();
    platform::GameObject* label = platform::GameObject::CreateUI("Login", &option->gameObject());
    option->m_Login = label->AddComponent<platform::Text>();
    option->RefreshToggle();
    EXPECT_EQ(option->m_Login->text(), "로그인") << "the desktop is never signed in";
    option->OnLogin();
    EXPECT_EQ(option->m_Login->text(), "로그아웃");
}

TEST_F(OptionTest, RateOpensTheStorePage) {
    Statics::ServerStatic::Parse<Statics::Systems>(
        R"([{"id": 5, "key": "MARKET_URL_AOS", "value": "https://morvale.example/store"}])");
    // Clears requests left by earlier code, so the count of one below belongs to this tap alone.
    platform::UrlHandler::Reset();
    PopupManager::ShowPopup<PopupOption>()->OnRate();
    ASSERT_EQ(platform::UrlHandler::Requests().size(), 1u);
    EXPECT_EQ(platform::UrlHandler::Requests()[0].url, "https://morvale.example/store");
    EXPECT_FALSE(platform::UrlHandler::Requests()[0].opened) << "a test never opens a browser";
}

// Separates what changes on a tap from what waits for the close. A tap stores the language and
// redraws the language popup; the root's refresh and the options behind it wait for OnClose.
TEST_F(OptionTest, ThreeLanguageTapsRefreshTheScreensOnceInTheLast) {
    auto* option = PopupManager::ShowPopup<PopupOption>();
    auto* language = PopupManager::ShowPopup<PopupLanguage>();
    ASSERT_NE(language, nullptr);
    EXPECT_TRUE(language->m_Ko_On->activeSelf());
    language->OnEn();
    language->OnFr();
    EXPECT_EQ(PrefsFile()["AppCommon.Language"]["int"], 7) << "each tap is stored at once";
    EXPECT_TRUE(language->m_Fr_On->activeSelf());
    EXPECT_FALSE(language->m_Ko_On->activeSelf());
    EXPECT_FALSE(language->m_En_On->activeSelf());
    EXPECT_EQ(language->m_Fr->text(), "Français");
    EXPECT_EQ(language->m_Fr->color(), language->m_EnableColor);
    EXPECT_EQ(language->m_KO->color(), language->m_DisableColor);
    // The table holds "Langue", so the popup puts its title in capitals, while the language names
    // keep their case.
    EXPECT_EQ(language->m_Title->text(), "LANGUE") << "its own texts switch at once";
    // Goes back through the starting language and ends on French again. Four taps in all must
    // still add up to one refresh, with French as the single recorded language.
    language->OnKo();
    language->OnFr();
    EXPECT_EQ(root->refreshes, 0);
    EXPECT_EQ(option->m_Language->text(), "한국어") << "the options wait for the close";
    language->OnClose();
    EXPECT_EQ(root->refreshes, 1);
    EXPECT_EQ(root->languages, std::vector<ELanguage>{ELanguage::Fr});
    EXPECT_EQ(option->m_Language->text(), "Français");
    // The capital É shows that the upper-casing handles accented letters and not just ASCII.
    EXPECT_EQ(option->m_Title->text(), "RÉGLAGES");
    // No frame has been stepped since OnClose, so a closed popup must leave the stack at once,
    // whatever its fade still does.
    EXPECT_EQ(PopupManager::PopupStack(), Names{"PopupOption"});
}

// The scene's OK is the close, so the screens behind follow the language it set.
TEST_F(OptionTest, TheLanguagePopupsOkClosesLikeItsX) {
    auto* language = PopupManager::ShowPopup<PopupLanguage>();
    language->OnEn();
    platform::GameObject* ok = language->SubmitButton();
    ASSERT_NE(ok, nullptr);
    platform::testing::StepFrame();
    // Taps the button's place on the screen instead of calling a handler, so the wiring from the
    // button to the close is tested too.
    metagame_test::TapAt(metagame_test::CentreOf(*ok));
    EXPECT_EQ(root->refreshes, 1);
    EXPECT_EQ(PopupManager::GetPopupCount(), 0);
}

// Adds a round in progress with music playing to the base fixture, so that the volume and playing
// state have something to act on. The playing flag is static, hence the reset in the destructor.
struct PauseTest : OptionTest {
    PauseTest() {
        App::SoundManager::PlayBGM("Happy_bird");
        PlayData::IsPlaying = true;
    }
    ~PauseTest() override { PlayData::IsPlaying = false; }
};

// Follows the pause flag and the volume through the popup's life: held while it is open, still
// held under another popup, released by its close. The flag is cleared by hand twice to show that
// the popup sets it again on the next frame, not just when it opens.
TEST_F(PauseTest, HoldsTheRoundAtHalfVolumeUntilItIsGone) {
    auto* pause = PopupManager::ShowPopup<PopupPause>();
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(PlayData::IsPause);
    EXPECT_FLOAT_EQ(Music().Volume(), 0.5f);
    // A slide that ends under the popup lets go of the round; the popup holds it again.
    PlayData::IsPause = false;
    platform::testing::StepFrame();
    EXPECT_TRUE(PlayData::IsPause);
    // Options on top: the round stays paused, and closing them comes back to the pause.
    pause->OnSetting();
    EXPECT_EQ(PopupManager::PopupStack(), (Names{"PopupPause", "PopupOption"}));
    PlayData::IsPause = false;
    // The pause popup is covered by the options here and must still do its work for the frame.
    platform::testing::StepFrame();
    EXPECT_TRUE(PlayData::IsPause);
    PopupManager::GetCurrentPopup()->OnClose();
    // Half a second lets the options finish closing. The volume must still be half afterwards:
    // closing a popup above the pause may not bring the music back up.
    metagame_test::StepSeconds(0.5);
    EXPECT_EQ(PopupManager::PopupStack(), Names{"PopupPause"});
    EXPECT_TRUE(PlayData::IsPause);
    EXPECT_FLOAT_EQ(Music().Volume(), 0.5f);
    // The back key closes it through OnClose.
    PopupManager::GetCurrentPopup()->OnClose();
    EXPECT_FALSE(PlayData::IsPause) << "at once, not when the fade ends";
    platform::testing::StepFrame();
    // The popup may still be fading, so its frame work must stop holding the pause once the close
    // has begun; otherwise the round would freeze again one frame later.
    EXPECT_FALSE(PlayData::IsPause) << "a closing pause holds nothing";
    metagame_test::StepSeconds(0.5);
    EXPECT_FLOAT_EQ(Music().Volume(), 1.0f);
}

// Mute and volume are separate states. The close raises the volume from 0.5 to 1.0 as usual, but
// that must neither enable the source nor start it playing.
TEST_F(PauseTest, MusicTurnedOffUnderThePauseStaysSilentAtFullVolume) {
    auto* pause = PopupManager::ShowPopup<PopupPause>();
    ASSERT_TRUE(Music().IsPlaying());
    pause->OnBGM();
    EXPECT_FALSE(Music().IsEnabled()) << "off at once";
    EXPECT_FALSE(Music().IsPlaying());
    pause->OnClose();
    metagame_test::StepSeconds(0.5);
    EXPECT_FLOAT_EQ(Music().Volume(), 1.0f);
    EXPECT_FALSE(Music().IsPlaying());
    EXPECT_TRUE(App::SoundManager::IsMuteBGM());
}

TEST_F(PauseTest, ShowsTheSwitchesAsStoredAndTheScore) {
    // Set before the popup opens, so the looks must come from the stored state and not from a tap.
    // Music is left on, which also shows that the two switches are read independently.
    App::SoundManager::IsMuteSFX(true);
    PlayData::score = 1234;
    auto* pause = PopupManager::ShowPopup<PopupPause>();
    EXPECT_TRUE(pause->m_Sfx_Off->activeSelf());
    EXPECT_FALSE(pause->m_Sfx_On->activeSelf());
    EXPECT_TRUE(pause->m_Bgm_On->activeSelf());
    EXPECT_EQ(pause->m_Sound->color(), pause->m_DisableColor);
    EXPECT_EQ(pause->m_Music->text(), "배경음");
    // The caption is the UI_SCORE text followed by the score with thousands separated: 1234
    // becomes "1,234".
    EXPECT_EQ(pause->m_Contents->text(), "점수 1,234");
    // The score is static and the fixture does not reset it, so the test does.
    PlayData::score = 0;
}

}  // namespace
}  // namespace MetaGame
