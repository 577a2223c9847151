// The sound facade on a silent device: switches, music, effects, the clip cache, the button
// throttle and the state dump.

#include "app/sound_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/automation_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/host/application.h"
#include "sound_test_support.h"

namespace {

using App::SoundManager;
using platform::Prefs;
using platform::testing::StepFrames;
using sound_test::LogLines;
using sound_test::SoundFixture;

constexpr const char* kMusic = "Happy_bird";
constexpr const char* kOtherMusic = "WalkingInThePark";
constexpr const char* kEffect = "DM-CGS-21";

// The prefs are written before InitManager because the switches are applied to the device's
// channels when the manager is set up.
TEST(SoundManagerInit, OnlyAStoredOneMutesAChannel) {
    struct Case {
        const char* name;
        // An empty optional leaves the key out of the prefs altogether, which is a different case
        // from a stored 0.
        std::optional<int> storedBgm;
        std::optional<int> storedSfx;
        bool musicEnabled;
        bool effectsEnabled;
    };
    // The last row stores 2 and -1, so a test for "not zero" in place of "equals one" would fail
    // there.
    const Case cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, true, true},
        {"music muted", 1, 0, false, true},
        {"effects muted", 0, 1, true, false},
        {"both muted", 1, 1, false, false},
        {"other values do not mute", 2, -1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundFixture f;
        if (c.storedBgm)
            Prefs::SetInt("IsMuteBGM", *c.storedBgm);
        if (c.storedSfx)
            Prefs::SetInt("IsMuteSFX", *c.storedSfx);
        f.InitManager();
        EXPECT_EQ(f.device->Music().IsEnabled(), c.musicEnabled);
        EXPECT_EQ(f.device->Effects().IsEnabled(), c.effectsEnabled);
        EXPECT_EQ(SoundManager::IsMuteBGM(), !c.musicEnabled);
        EXPECT_EQ(SoundManager::IsMuteSFX(), !c.effectsEnabled);
    }
}

// Both forms of Init are repeated, with another device and with none. The manager, its device and
// the number of root objects must stay as the first call left them.
TEST(SoundManagerInit, SecondCallKeepsTheFirstManager) {
    SoundFixture f;
    auto otherDevice = platform::AudioDevice::CreateNull();
    f.InitManager();
    SoundManager* first = SoundManager::singleton;
    ASSERT_NE(first, nullptr);
    SoundManager::Init(*otherDevice);
    SoundManager::Init();
    EXPECT_EQ(SoundManager::singleton, first);
    EXPECT_EQ(&first->device(), f.device.get());
    EXPECT_EQ(platform::Scene::Current().roots().size(), 1u);
    EXPECT_EQ(first->gameObject().name(), "SoundManager");
    // otherDevice is declared after the fixture and so is destroyed before it. Emptying the scene
    // here makes the manager go while both devices still exist.
    platform::Scene::Reset();
}

TEST(SoundManagerInit, WithoutAnApplicationUsesASilentDeviceOfItsOwn) {
    // With an application running, Init() takes that application's device, and the expectations
    // about a device of its own would not hold.
    if (platform::Application::Current() != nullptr)
        GTEST_SKIP() << "an application is running in this process";
    SoundFixture f;
    f.AddClip("bgm", kMusic);
    SoundManager::Init();
    ASSERT_NE(SoundManager::singleton, nullptr);
    EXPECT_EQ(SoundManager::singleton->device().BackendName(), "null");
    SoundManager::PlayBGM(kMusic);
    EXPECT_TRUE(SoundManager::singleton->device().Music().IsPlaying());
}

TEST(SoundManagerInit, RequestsBeforeInitAreDroppedQuietly) {
    SoundFixture f;
    f.AddClip("bgm", kMusic);
    f.AddClip("sfx", kEffect);
    // With an id set and its clip present, the click below has something to play, so its silence
    // comes from the missing manager.
    SoundManager::SFX_button = kEffect;
    LogLines log;
    // Each request is run by name, so that a failure or a log line can be traced to one call.
    // CheckClip is the one with an answer, and it must be false although the clip file exists.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"PlayBGM(id)", [] { SoundManager::PlayBGM(kMusic); }},
        {"PlayBGM()", [] { SoundManager::PlayBGM(); }},
        {"StopBGM", [] { SoundManager::StopBGM(); }},
        {"SetMute", [] { SoundManager::SetMute(); }},
        {"PlayFX", [] { SoundManager::PlayFX(kEffect, 0.0f); }},
        {"PlayFX delayed", [] { SoundManager::PlayFX(kEffect, 0.1f); }},
        {"StopFX", [] { SoundManager::StopFX(); }},
        {"PlayFX_BTN", [] { SoundManager::PlayFX_BTN(); }},
        {"SetBgmVolume", [] { SoundManager::SetBgmVolume(0.5f); }},
        {"SetSfxVolume", [] { SoundManager::SetSfxVolume(0.5f); }},
        {"SetBgmPitch", [] { SoundManager::SetBgmPitch(1.2f); }},
        {"CheckClip", [] { EXPECT_FALSE(SoundManager::CheckClip(kEffect, false)); }},
    };
    // Moves the clock off its initial time; without this the button throttle alone would swallow
    // the click and the case would show nothing.
    StepFrames(1);
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        call();
    }
    // Ten frames are about 0.17 s, longer than the 0.1 s delay, so a delayed effect that had been
    // accepted would have come due.
    StepFrames(10);
    EXPECT_TRUE(log.entries().empty());

    // A request kept for later would show up now. The volume and pitch at 1 show that the earlier
    // 0.5 and 1.2 were not remembered either.
    f.InitManager();
    StepFrames(10);
    const auto shot = f.Snapshot();
    EXPECT_EQ(shot.music.clip, "");
    EXPECT_EQ(shot.effects.played, 0u);
    EXPECT_FLOAT_EQ(shot.music.volume, 1.0f);
    EXPECT_FLOAT_EQ(shot.music.pitch, 1.0f);
}

// The manager compares the requested id with prvPlayID and does nothing when they match. StopBGM
// clears that id along with the clip, so the same id can be started again afterwards.
TEST(SoundManagerBgm, SameIdKeepsPlayingUntilStopBGM) {
    SoundFixture f;
    f.AddClip("bgm", kMusic);
    f.InitManager();
    auto& music = f.device->Music();

    SoundManager::PlayBGM(kMusic);
    ASSERT_TRUE(music.IsPlaying());
    EXPECT_TRUE(music.Loops());
    EXPECT_EQ(SoundManager::singleton->prvPlayID, kMusic);

    // Halting the source behind the manager's back makes a restart visible: a second
    // PlayBGM of the current id must not touch the source at all.
    music.Stop();
    SoundManager::PlayBGM(kMusic);
    EXPECT_FALSE(music.WantsToPlay()) << "the current music was started again";

    SoundManager::StopBGM();
    EXPECT_EQ(music.Clip(), nullptr);
    EXPECT_EQ(SoundManager::singleton->prvPlayID, "");
    SoundManager::PlayBGM(kMusic);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(f.Snapshot().music.clip, kMusic);
}

TEST(SoundManagerBgm, AnotherIdReplacesTheMusicAndAMissingOneKeepsIt) {
    SoundFixture f;
    f.AddClip("bgm", kMusic);
    f.AddClip("bgm", kOtherMusic);
    f.InitManager();
    LogLines log;

    SoundManager::PlayBGM(kMusic);
    SoundManager::PlayBGM(kOtherMusic);
    EXPECT_EQ(f.Snapshot().music.clip, kOtherMusic);
    EXPECT_EQ(SoundManager::singleton->prvPlayID, kOtherMusic);

    // The clip is looked up before anything is changed: a miss logs its path and leaves the clip,
    // the playing state and prvPlayID as they were.
    SoundManager::PlayBGM("no_such_music");
    EXPECT_EQ(f.Snapshot().music.clip, kOtherMusic);
    EXPECT_TRUE(f.device->Music().IsPlaying());
    EXPECT_EQ(SoundManager::singleton->prvPlayID, kOtherMusic);
    EXPECT_EQ(log.StartingWith("No Sound : "),
              std::vector<std::string>{"No Sound : sound/bgm/no_such_music"});
}

// Music requested while muted is still loaded and becomes the current clip, just not playing. That
// is what lets the switch start it later without a new request; muted effects, in contrast, are
// not loaded at all.
TEST(SoundManagerBgm, TurningTheSwitchBackOnPlaysTheCurrentMusic) {
    SoundFixture f;
    f.AddClip("bgm", kMusic);
    f.InitManager();

    SoundManager::IsMuteBGM(true);
    SoundManager::PlayBGM(kMusic);
    auto shot = f.Snapshot();
    EXPECT_EQ(shot.music.clip, kMusic);
    EXPECT_FALSE(shot.music.playing);

    SoundManager::IsMuteBGM(false);
    shot = f.Snapshot();
    EXPECT_TRUE(shot.music.playing);
    EXPECT_EQ(shot.music.clip, kMusic);
}

// There are two separate ways to silence music: the switch, which is stored and disables the
// channel, and SetMute, which mutes the source for now and stores nothing. PlayBGM() lifts the
// second.
TEST(SoundManagerBgm, SetMuteLeavesTheSwitchAndPlayBGMUndoesIt) {
    SoundFixture f;
    f.AddClip("bgm", kMusic);
    f.InitManager();
    SoundManager::PlayBGM(kMusic);

    SoundManager::SetMute();
    EXPECT_TRUE(f.device->Music().IsMuted());
    EXPECT_FALSE(SoundManager::IsMuteBGM());
    EXPECT_FALSE(Prefs::HasKey("IsMuteBGM"));

    // Stopping the source first tells a real restart from music that had merely been running on
    // under the mute.
    f.device->Music().Stop();
    SoundManager::PlayBGM();
    EXPECT_FALSE(f.device->Music().IsMuted());
    EXPECT_TRUE(f.device->Music().IsPlaying()) << "PlayBGM() starts the current clip again";

    SoundManager::StopBGM();
    // StopBGM removed the clip, so the call without an id has nothing to fall back on and leaves
    // the source idle.
    SoundManager::PlayBGM();
    EXPECT_FALSE(f.device->Music().IsPlaying()) << "nothing to start after StopBGM";
}

TEST(SoundManagerSwitches, WritingStoresOneOrZeroOnDiskAndSwitchesTheChannel) {
    struct Case {
        const char* key;
        std::function<void(bool)> write;
        std::function<bool()> read;
        // Asks the device itself, so a switch that is stored but not passed on to its channel is
        // noticed.
        std::function<bool(const platform::AudioDevice&)> channelEnabled;
    };
    const Case cases[] = {
        {"IsMuteBGM", [](bool m) { SoundManager::IsMuteBGM(m); },
         [] { return SoundManager::IsMuteBGM(); },
         [](const platform::AudioDevice& d) { return d.Music().IsEnabled(); }},
        {"IsMuteSFX", [](bool m) { SoundManager::IsMuteSFX(m); },
         [] { return SoundManager::IsMuteSFX(); },
         [](const platform::AudioDevice& d) { return d.Effects().IsEnabled(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SoundFixture f;
        f.InitManager();
        // Starts from the unmuted default and goes through both directions, ending with a second
        // mute after an unmute.
        for (bool muted : {true, false, true}) {
            SCOPED_TRACE(muted ? "muted" : "unmuted");
            c.write(muted);
            // The default of -1 tells a stored 0 from a key that was never written: unmuting must
            // store 0, not remove the key.
            EXPECT_EQ(Prefs::GetInt(c.key, -1), muted ? 1 : 0);
            EXPECT_EQ(c.channelEnabled(*f.device), !muted);
            // Reading the file again replaces the values in memory, so the switch has to be on
            // disk already, with no separate save.
            Prefs::Load();  // what the next run reads
            EXPECT_EQ(c.read(), muted);
        }
    }
}

TEST(SoundManagerFx, MutedEffectsNeitherPlayNorLoad) {
    SoundFixture f;
    f.AddClip("sfx", kEffect);
    // Written before the manager exists: the switch is kept in the prefs, and InitManager then
    // starts with the effects channel disabled.
    SoundManager::IsMuteSFX(true);
    f.InitManager();
    LogLines log;

    SoundManager::PlayFX(kEffect, 0.0f);
    SoundManager::PlayFX(kEffect, 0.2f);
    // Thirty frames are half a second, well past the 0.2 s delay of the second request.
    StepFrames(30);
    EXPECT_EQ(f.EffectsPlayed(), 0u);

    // Were it cached by the muted requests, removing the file would not matter.
    f.RemoveClip("sfx", kEffect);
    SoundManager::IsMuteSFX(false);
    // Unmuted and with the file gone, the request must go to the disk and fail there, which gives
    // exactly one line. A cached clip would have played instead.
    SoundManager::PlayFX(kEffect, 0.0f);
    EXPECT_EQ(f.EffectsPlayed(), 0u);
    EXPECT_EQ(log.StartingWith("No Sound : "),
              std::vector<std::string>{std::string("No Sound : sound/sfx/") + kEffect});
}

// An empty id means "no sound here" and is told apart from a missing clip, which would log a line.
// Immediate, delayed, music and CheckClip requests all have to treat it so.
TEST(SoundManagerFx, EmptyIdIsSilentAndLogsNothing) {
    SoundFixture f;
    f.InitManager();
    LogLines log;
    SoundManager::PlayFX("", 0.0f);
    SoundManager::PlayFX("", 0.5f);
    SoundManager::PlayFX(SoundManager::SFX_popup_open, 0.0f);
    SoundManager::PlayBGM("");
    EXPECT_FALSE(SoundManager::CheckClip("", false));
    EXPECT_FALSE(SoundManager::CheckClip("", true));
    // One second, twice the 0.5 s delay above, so a delayed empty request has had its turn before
    // the count is read.
    StepFrames(60);
    EXPECT_EQ(f.EffectsPlayed(), 0u);
    EXPECT_EQ(f.Snapshot().music.clip, "");
    EXPECT_TRUE(log.entries().empty());
}

TEST(SoundManagerFx, MissingClipLogsItsPathAndIsTriedAgain) {
    struct Case {
        const char* name;
        bool bgm;
        const char* folder;
        const char* expectedLine;
    };
    const Case cases[] = {
        {"effect", false, "sfx", "No Sound : sound/sfx/late_clip"},
        {"music", true, "bgm", "No Sound : sound/bgm/late_clip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundFixture f;
        f.InitManager();
        LogLines log;
        // Sends one id as music or as an effect, so that both kinds go through the same steps
        // below.
        auto request = [&] {
            if (c.bgm)
                SoundManager::PlayBGM("late_clip");
            else
                SoundManager::PlayFX("late_clip", 0.0f);
        };

        request();
        // The second miss must log again: a failure is not cached, which is also why the clip can
        // be found once its file appears.
        request();
        EXPECT_EQ(log.StartingWith("No Sound : "),
                  (std::vector<std::string>{c.expectedLine, c.expectedLine}));

        f.AddClip(c.folder, "late_clip");
        // Drops the two expected misses, so that the empty log below speaks for the successful
        // request alone.
        log.Clear();
        request();
        EXPECT_TRUE(log.entries().empty());
        if (c.bgm) {
            EXPECT_EQ(f.Snapshot().music.clip, "late_clip");
            EXPECT_TRUE(f.Snapshot().music.playing);
        } else {
            EXPECT_EQ(f.EffectsPlayed(), 1u);
        }
    }
}

// The cache key is the bare id, without its folder. A clip present in one folder thus also serves
// the other kind of request, provided the kind that can find it asks first; music and effects with
// the same id would share one clip.
TEST(SoundManagerCache, ClipsAreCachedByIdFromWhicheverFolderLoadedThemFirst) {
    struct Case {
        const char* name;
        const char* onlyFolder;
        bool musicFirst;
    };
    const Case cases[] = {
        {"effect first, then music", "sfx", false},
        {"music first, then effect", "bgm", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundFixture f;
        // The file exists in one folder only. If the cache kept music and effects apart, the
        // second request would search the other folder, miss, and log a line.
        f.AddClip(c.onlyFolder, "bonus_coin_1");
        f.InitManager();
        LogLines log;
        if (c.musicFirst) {
            SoundManager::PlayBGM("bonus_coin_1");
            SoundManager::PlayFX("bonus_coin_1", 0.0f);
        } else {
            SoundManager::PlayFX("bonus_coin_1", 0.0f);
            SoundManager::PlayBGM("bonus_coin_1");
        }
        EXPECT_TRUE(log.entries().empty());
        EXPECT_EQ(f.EffectsPlayed(), 1u);
        ASSERT_NE(f.device->Music().Clip(), nullptr);
        // The path shows which folder the music's clip came from. The id is followed by a dot and
        // no extension, so the check does not depend on the file format.
        EXPECT_NE(f.device->Music().Clip()->Path().find(std::string("/sound/") + c.onlyFolder +
                                                        "/bonus_coin_1."),
                  std::string::npos)
            << f.device->Music().Clip()->Path();
    }
}

TEST(SoundManagerCache, EachClipFileIsReadOnce) {
    SoundFixture f;
    f.AddClip("sfx", kEffect);
    f.InitManager();
    LogLines log;
    SoundManager::PlayFX(kEffect, 0.0f);
    // From here on the cache is the sole source: the second play and CheckClip must both succeed
    // without the file.
    f.RemoveClip("sfx", kEffect);
    SoundManager::PlayFX(kEffect, 0.0f);
    EXPECT_TRUE(SoundManager::CheckClip(kEffect, false));
    EXPECT_EQ(f.EffectsPlayed(), 2u);
    EXPECT_TRUE(log.entries().empty());
}

// The delay is counted in stepped frames, so the test takes no real time to wait. Zero and
// negative delays sound inside the call itself, before a single frame passes.
TEST(SoundManagerFx, DelayIsGameTimeAndEffectsOverlap) {
    struct Case {
        const char* name;
        float delay;
        int framesBeforeItSounds;  // at 1/60 s a frame
    };
    const Case cases[] = {
        {"zero plays at once", 0.0f, 0},
        {"negative plays at once", -1.0f, 0},
        {"half a second", 0.5f, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundFixture f;
        f.AddClip("sfx", kEffect);
        f.InitManager();
        SoundManager::PlayFX(kEffect, c.delay);
        SoundManager::PlayFX(kEffect, c.delay);
        if (c.framesBeforeItSounds > 0) {
            // For 0.5 s this steps 28 frames, where nothing may sound yet, and then 4 more to
            // reach 32. The two frames on either side of the nominal 30 leave room for rounding
            // and for the frame in which the wait begins.
            StepFrames(c.framesBeforeItSounds - 2);
            EXPECT_EQ(f.EffectsPlayed(), 0u) << "played before its delay";
            StepFrames(4);
        }
        const auto shot = f.Snapshot();
        EXPECT_EQ(shot.effects.played, 2u);
        // The played count alone would also be 2 if the second had replaced the first; two active
        // voices show that they sound together.
        EXPECT_EQ(shot.effects.active, 2) << "the second effect cut the first";
        EXPECT_EQ(shot.effects.recent, (std::vector<std::string>{kEffect, kEffect}));
    }
}

// The request is accepted while effects are on and comes due after about 15 frames, when they are
// off. The mute has to hold at the moment of playing, not just when the request is made.
TEST(SoundManagerFx, MutingDuringTheWaitLeavesTheDisabledChannelSilent) {
    SoundFixture f;
    f.AddClip("sfx", kEffect);
    f.InitManager();
    SoundManager::PlayFX(kEffect, 0.25f);
    SoundManager::IsMuteSFX(true);
    StepFrames(30);
    EXPECT_EQ(f.EffectsPlayed(), 0u);
}

// The effect has to be active before StopFX, otherwise the zero afterwards would prove nothing.
TEST(SoundManagerFx, StopFXSilencesWhatIsSounding) {
    SoundFixture f;
    f.AddClip("sfx", kEffect);
    f.InitManager();
    SoundManager::PlayFX(kEffect, 0.0f);
    ASSERT_EQ(f.Snapshot().effects.active, 1);
    SoundManager::StopFX();
    EXPECT_EQ(f.Snapshot().effects.active, 0);
}

// The throttle compares the clock with the time of the last click, and the clock moves once a
// frame. In "FCCCFCC" the first click after each F sounds and the other three are dropped, giving
// 2.
TEST(SoundManagerButton, ClicksThatReadTheSameClockGiveOne) {
    // F steps one frame, C clicks, M and U mute and unmute the effects.
    struct Case {
        const char* name;
        const char* steps;
        // The number of sounds expected, not the number of C steps.
        std::uint64_t clicks;
    };
    // In "FMCUC" the muted click still records the frame's time, so the click after unmuting reads
    // the same clock and is dropped: 0. An F between them, as in "FMCUFC", moves the clock on and
    // gives 1. A lone "C" gives 0 because the recorded time starts out equal to the clock's
    // initial one.
    const Case cases[] = {
        {"two clicks in one frame", "FCC", 1},
        {"one click a frame", "FCFCFC", 3},
        {"a burst on each of two frames", "FCCCFCC", 2},
        {"at start-up the clock still reads the initial time", "C", 0},
        {"a muted click still takes its frame", "FMCUC", 0},
        {"a muted click does not hold back the next frame", "FMCUFC", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundFixture f;
        f.AddClip("sfx", "DM-CGS-31");
        f.InitManager();
        SoundManager::SFX_button = "DM-CGS-31";
        for (const char* step = c.steps; *step != '\0'; ++step) {
            switch (*step) {
                case 'F':
                    StepFrames(1);
                    break;
                case 'C':
                    SoundManager::PlayFX_BTN();
                    break;
                case 'M':
                    SoundManager::IsMuteSFX(true);
                    break;
                case 'U':
                    SoundManager::IsMuteSFX(false);
                    break;
            }
        }
        EXPECT_EQ(f.EffectsPlayed(), c.clicks);
    }
}

TEST(SoundManagerButton, WithoutAButtonIdAClickIsSilent) {
    SoundFixture f;
    f.InitManager();
    LogLines log;
    // Lets the click pass the throttle, so that the silence comes from the empty button id.
    StepFrames(1);
    SoundManager::PlayFX_BTN();
    EXPECT_EQ(f.EffectsPlayed(), 0u);
    EXPECT_TRUE(log.entries().empty());
}

TEST(SoundManagerDump, SoundKeyShowsMusicSwitchesAndRecentEffects) {
    SoundFixture f;
    f.AddClip("bgm", kMusic);
    f.AddClip("sfx", kEffect);
    f.AddClip("sfx", "drum_2");
    f.InitManager();
    // The manager's set-up registers the dump under "sound"; the pointer is kept to call it again
    // after the manager is gone.
    const auto* provider = platform::AutomationRegistry::FindDump("sound");
    ASSERT_NE(provider, nullptr);

    SoundManager::PlayBGM(kMusic);
    SoundManager::SetBgmVolume(0.5f);
    SoundManager::SetBgmPitch(1.2f);
    SoundManager::SetSfxVolume(0.25f);
    SoundManager::PlayFX(kEffect, 0.0f);
    SoundManager::PlayFX("drum_2", 0.0f);
    // Muting comes last, and the dump must still show the clip, volume and pitch: the switch is
    // reported beside them and does not blank them.
    SoundManager::IsMuteBGM(true);

    const nlohmann::json dump = (*provider)();
    EXPECT_EQ(dump.at("bgm"), kMusic);
    EXPECT_EQ(dump.at("music").at("clip"), kMusic);
    EXPECT_NEAR(dump.at("music").at("volume").get<double>(), 0.5, 1e-6);
    // The value travels as a float, and 1.2f read as a double is not exactly 1.2, so an exact
    // comparison would fail.
    EXPECT_NEAR(dump.at("music").at("pitch").get<double>(), 1.2, 1e-6);
    EXPECT_NEAR(dump.at("effects").at("volume").get<double>(), 0.25, 1e-6);
    EXPECT_EQ(dump.at("IsMuteBGM"), true);
    EXPECT_EQ(dump.at("IsMuteSFX"), false);
    // Oldest first. The braces give a JSON array here, because two plain strings do not form a key
    // and value pair.
    EXPECT_EQ(dump.at("effects").at("recent"), (nlohmann::json{kEffect, "drum_2"}));

    // A provider outliving the manager must not reach into a destroyed object.
    platform::Scene::Reset();
    // Destroying the scene's objects also clears the singleton, and the provider goes by that: it
    // stays registered and answers with an empty object.
    EXPECT_EQ(SoundManager::singleton, nullptr);
    EXPECT_EQ((*provider)(), nlohmann::json::object());
}

}  // namespace
