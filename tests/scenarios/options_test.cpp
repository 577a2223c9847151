/*
 * Plays the pause, the options, the language choice, the reminders and the sharing and rating
 * prompts through script text, with the game running headless. A test hands its script to Run,
 * which is true only when the driver returns 0, and prints the driver's error otherwise. Relaunch
 * drops the running program and builds another on the same folders, so a setting the next script
 * still finds was carried over on disk, unless the new run's flags set it. Some checks are made in
 * C++ after a script instead, on the driver's dump, the data folder or the recorded URL requests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game_scenario.h"
#include "platform/services/url_handler.h"

namespace {

namespace fs = std::filesystem;

// Adds nothing to the base, but gives these tests their own group. GoogleTest builds a new fixture
// for each test, and SetUp empties a folder named after that test, so a switch muted in one cannot
// be seen by another.
class OptionsScenario : public scenario::GameScenario {};

// The pause as a player meets it: from the round, retry, pause again, home; the music at half
// volume under the pause and full after; the switches set there survive a restart.
TEST_F(OptionsScenario, PauseRetryPauseHomeAndTheSwitchesSurviveARestart) {
    // The music's volume and its enabled flag are checked apart: after home the volume is back at
    // 1 although the BGM switch, tapped in the pause, has turned the music off. The literals join
    // into one script, so each command needs its own newline.
    ASSERT_TRUE(
        Run("wait 1\n"
            "call InGame.Engine.PlayGame\n"
            "wait 4\n"
            "tap Top/Menu\n"
            "wait 0.5\n"
            "expect popups == [\"PopupPause\"]\n"
            "expect play.IsPause == true\n"
            "expect sound.music.volume == 0.5\n"
            "tap PopupPause/Card/Retry\n"
            "wait 0.5\n"
            "expect popups == []\n"
            "expect play.IsPause == false\n"
            "expect sound.music.volume == 1\n"
            "wait 3\n"
            "expect play.IsPlaying == true\n"
            "expect play.score == 0\n"
            "key escape   # the back key pauses too\n"
            "wait 0.5\n"
            "expect popups == [\"PopupPause\"]\n"
            "expect sound.music.volume == 0.5\n"
            "tap PopupPause/Card/Well/BGM\n"
            "tap PopupPause/Card/Well/SFX\n"
            "expect sound.music.enabled == false\n"
            "tap PopupPause/Card/Home\n"
            "wait 0.5\n"
            "expect popups == []\n"
            "expect play.IsPlaying == false\n"
            "expect play.IsPause == false\n"
            "expect sound.music.volume == 1\n"
            "expect sound.bgm == WalkingInThePark\n"
            "expect objects contains Lobby/Column/Title/PlayBtn\n"))
        << driver->error();
    // The second run gets no flags beyond the usual ones and the same data folder, so the switches
    // can only come back from what the first run stored.
    Relaunch();
    // A stored 1 means muted, so both enabled flags must read false. The options popup is opened
    // last to see that its switches show the Off state too, not just the sound.
    ASSERT_TRUE(
        Run("wait 1\n"
            "expect prefs.IsMuteBGM == 1\n"
            "expect prefs.IsMuteSFX == 1\n"
            "expect sound.music.enabled == false\n"
            "expect sound.effects.enabled == false\n"
            "tap Setting\n"
            "wait 0.5\n"
            "expect objects contains PopupLayer/PopupOption/Card/Well/BGM/Bgm_Off\n"
            "expect objects contains PopupLayer/PopupOption/Card/Well/SFX/Sfx_Off\n"))
        << driver->error();
}

// Options from the pause and back: the round stays paused all along.
TEST_F(OptionsScenario, OptionsOverThePauseReturnToItWithTheRoundStillPaused) {
    // The popup list runs from the back to the front, so the options stand after the pause. The
    // three seconds give the round time to resume by mistake. Each escape then closes only the
    // front popup: the first leaves the pause standing, and the second takes it away and lets the
    // round go on.
    ASSERT_TRUE(
        Run("wait 1\ncall InGame.Engine.PlayGame\nwait 4\n"
            "tap Top/Menu\nwait 0.5\n"
            "tap PopupPause/Card/Well/Setting\nwait 0.5\n"
            "expect popups == [\"PopupPause\", \"PopupOption\"]\n"
            "wait 3\n"
            "expect play.IsPause == true\n"
            "key escape\nwait 0.5\n"
            "expect popups == [\"PopupPause\"]\n"
            "expect play.IsPause == true\n"
            "key escape\nwait 0.5\n"
            "expect popups == []\n"
            "expect play.IsPause == false\n"))
        << driver->error();
}

// A tap on a language card only marks a choice: after three cards the title's caption is still
// Korean, and Ok applies the last one tapped. The choice is stored as 7 for Fr, yet the next start
// is Korean and the stored value is 2 again.
TEST_F(OptionsScenario, FrenchChosenThenARestartIsKoreanAgain) {
    ASSERT_TRUE(
        Run("wait 1\n"
            "tap Setting\nwait 0.5\n"
            "tap PopupOption/Card/Well/Language\nwait 0.5\n"
            "tap PopupLanguage/Card/En\n"
            "tap PopupLanguage/Card/Th\n"
            "tap PopupLanguage/Card/Fr\n"
            "expect objects.PlayCaption.text == 플레이\n"
            "tap PopupLanguage/Card/Ok\nwait 0.5\n"
            "expect language == Fr\n"
            "expect prefs.AppCommon.Language == 7\n"
            "expect objects.PlayCaption.text == Jouer\n"
            "expect objects.PopupOption/Card/Well/Language/LanguageName.text == Français\n"))
        << driver->error();
    // Nothing is passed for the language here, so the new run decides it by itself with the 7 of
    // the last run still in the folder.
    Relaunch();
    ASSERT_TRUE(
        Run("wait 1\n"
            "expect language == Ko\n"
            "expect prefs.AppCommon.Language == 2\n"
            "expect objects.PlayCaption.text == 플레이\n"))
        << driver->error();
}

TEST_F(OptionsScenario, TheLanguageFlagStartsInThaiForThatRunOnly) {
    // The callback runs after the fixture's own Configure and before the Application is built, so
    // the language is in the options from the start.
    Relaunch([](platform::Options& options) { options.language = "Th"; });
    ASSERT_TRUE(
        Run("wait 1\n"
            "expect language == Th\n"
            "expect objects.PlayCaption.text == เล่น\n"))
        << driver->error();
    // Launch makes a new Options each time, so the flag of the run before is gone and only
    // something written to disk could keep Thai alive.
    Relaunch();
    ASSERT_TRUE(Run("wait 1\nexpect language == Ko\n")) << driver->error();
    // A name that is no language must neither stop the start nor change the language: the game
    // comes up in Korean.
    Relaunch([](platform::Options& options) { options.language = "Klingon"; });
    ASSERT_TRUE(Run("wait 1\nexpect language == Ko\n")) << driver->error();
}

TEST_F(OptionsScenario, RemindersAreScheduledAtStartAndOneDueWhileRunningIsShown) {
    // The clock is set ahead of the first wait, so the dates count from 4 May: id 1 falls at noon
    // the next day, and id 9, at index 8, on 21 May. Moving the clock one second past the first
    // noon makes that reminder due, and id 2 takes its place at the head of the schedule.
    ASSERT_TRUE(
        Run("clock 2026-05-04 10:00:00\n"
            "wait 1\n"
            "expect reminders.scheduled.0.id == 1\n"
            "expect reminders.scheduled.0.at == 2026-05-05 12:00:00\n"
            "expect reminders.scheduled.8.id == 9\n"
            "expect reminders.scheduled.8.at == 2026-05-21 12:00:00\n"
            "expect reminders.due == []\n"
            "clock 2026-05-05 12:00:01\n"
            "frames 2\n"
            "expect reminders.due.0.id == 1\n"
            "expect reminders.due.0.shownBy == log\n"
            "expect reminders.scheduled.0.id == 2\n"))
        << driver->error();
    EXPECT_TRUE(fs::exists(dir / "data" / "reminders.json"));
}

TEST_F(OptionsScenario, ShareMailAndTheRatingPromptsAreRecordedNotOpened) {
    ASSERT_TRUE(
        Run("wait 1\n"
            "call App.AppCommon.ShareNative week 19 ranking\n"
            "expect share.0.kind == text\n"
            "expect share.0.text contains week 19 ranking\n"
            "expect share.0.target == com.kakao.talk\n"
            "expect objects.ToastLayer/Panel/Label.text contains 클립보드\n"
            "wait 3\n"))
        << driver->error();
    // Looked up in the dump because the toast has to be absent by now; the script waited three
    // seconds after checking its text.
    EXPECT_FALSE(driver->Dump()["objects"].contains("ToastLayer/Panel")) << "the toast fades";
    // Both rating questions use PopupConfirm, so the popup list reads the same before and after
    // the first tap on Right. The button's caption is what shows that the second question has
    // taken the first one's place.
    ASSERT_TRUE(
        Run("call App.AppCommon.ShareNativeWithFile share.png\n"
            "expect share.1.kind == file\n"
            "expect share.1.path == share.png\n"
            "tap Setting\nwait 0.5\n"
            "tap PopupOption/Card/Contact\n"
            "expect mail.0.url contains mailto:support@morvale.example?subject=\n"
            "expect mail.0.url contains %20\n"
            "expect mail.0.opened == false\n"
            "tap PopupOption/Card/Close\nwait 0.5\n"
            "call App.AppCommon.ShowEnjoy\nwait 0.5\n"
            "expect popups == [\"PopupConfirm\"]\n"
            "expect analytics contains {\"name\":\"funnel_rate_popup\",\"params\":{}}\n"
            "tap PopupConfirm/Card/Right\nwait 0.5\n"
            "expect popups == [\"PopupConfirm\"]\n"
            "expect objects.PopupConfirm/Card/Right/Label_BtnRight.text == 평가하기\n"
            "tap PopupConfirm/Card/Right\nwait 0.5\n"
            "expect popups == []\n"
            "expect prefs.IsReviewAsk0.1.0 == 1\n"
            "expect analytics contains {\"name\":\"funnel_rate_reveiw\",\"params\":{}}\n"))
        << driver->error();
    const auto& requests = platform::UrlHandler::Requests();
    // An ASSERT, since the next line reads index 2 and a shorter list would be read past its end.
    ASSERT_EQ(requests.size(), 3u) << "the data folder, the mail and the store page";
    EXPECT_EQ(requests[2].url, "https://morvale.example/store");
}

}  // namespace
