// The game's clip table and its start-up step, against both an empty resources folder (to
// see the preload order in the log) and the shipped clips.

#include "app/mv_sound_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "sound_test_support.h"

namespace {

using App::SoundManager;
using sound_test::LogLines;
using sound_test::SoundFixture;

// The shell effects are strings filled in at run time, so they have to be read after AssignClipID.
// The popup's opening has an empty id, which plays as silence and logs nothing.
TEST(MVSoundManager, AssignClipIDNamesTheShellEffects) {
    SoundFixture f;
    f.UseShippedAssets();
    f.InitManager();
    MVSoundManager::AssignClipID();
    EXPECT_EQ(SoundManager::SFX_button, "DM-CGS-31");
    EXPECT_EQ(SoundManager::SFX_popup_open, "");
    EXPECT_EQ(SoundManager::SFX_popup_close, "drum_2");
}

// No clips are added, so each preload fails and leaves a line with its path, which makes the order
// visible. TaskDone2 appears twice because a failed load is not remembered; with the file present
// the second request would be answered from the cache. The popup's closing clip is not in the
// list: it is named but not preloaded.
TEST(MVSoundManager, AssignClipIDPreloadsInOrderAndRetriesWhatIsMissing) {
    SoundFixture f;
    f.InitManager();
    // Created after InitManager, so the comparison covers the lines of AssignClipID alone.
    LogLines log;
    MVSoundManager::AssignClipID();
    // Nothing is found here, so every request shows in the log, the repeated count clip too.
    const std::vector<std::string> expected = {
        "No Sound : sound/sfx/DM-CGS-31", "No Sound : sound/sfx/TaskDone2",
        "No Sound : sound/sfx/voice_1",   "No Sound : sound/sfx/voice_2",
        "No Sound : sound/sfx/voice_3",   "No Sound : sound/sfx/voice_4",
        "No Sound : sound/sfx/DM-CGS-21", "No Sound : sound/sfx/TaskDone2",
    };
    EXPECT_EQ(log.StartingWith("No Sound : "), expected);
}

TEST(MVSoundManager, PreloadedEffectsPlayWithoutReadingTheirFiles) {
    // Seven ids for the eight preload requests, since TaskDone2 is requested twice but cached
    // once.
    const char* const preloaded[] = {"DM-CGS-31", "TaskDone2", "voice_1",  "voice_2",
                                     "voice_3",   "voice_4",   "DM-CGS-21"};
    SoundFixture f;
    for (const char* id : preloaded)
        f.AddClip("sfx", id);
    f.InitManager();
    MVSoundManager::AssignClipID();
    // With the files gone, an effect can sound below only if AssignClipID put it in the cache. A
    // clip that was not preloaded would log "No Sound" and lower the count.
    for (const char* id : preloaded)
        f.RemoveClip("sfx", id);

    LogLines log;
    for (const char* id : preloaded) {
        SCOPED_TRACE(id);
        // A delay of zero plays within the call, so no frame has to be stepped before counting.
        SoundManager::PlayFX(id, 0.0f);
    }
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(f.EffectsPlayed(), std::size(preloaded));
}

TEST(MVSoundManager, EveryClipIdIsShippedInTheFolderItIsPlayedFrom) {
    struct Case {
        const char* name;
        std::string_view id;
        // Chooses the folder that is searched, sound/bgm or sound/sfx. An id shipped in the wrong
        // one of the two fails its row.
        bool bgm;
    };
    // The last two rows spell out their ids, because those names are run-time strings that stay
    // unset until AssignClipID is called, and this test does not call it. They must be kept equal
    // to the values AssignClipID gives.
    const Case cases[] = {
        {"BGM_title", MVSoundManager::BGM_title, true},
        {"BGM_play", MVSoundManager::BGM_play, true},
        {"BGM_fever", MVSoundManager::BGM_fever, true},
        {"SFX_fail_1", MVSoundManager::SFX_fail_1, false},
        {"SFX_fail_2", MVSoundManager::SFX_fail_2, false},
        {"SFX_fail_3", MVSoundManager::SFX_fail_3, false},
        {"SFX_fail_4", MVSoundManager::SFX_fail_4, false},
        {"SFX_item_get", MVSoundManager::SFX_item_get, false},
        {"SFX_switch", MVSoundManager::SFX_switch, false},
        {"SFX_boom", MVSoundManager::SFX_boom, false},
        {"SFX_match", MVSoundManager::SFX_match, false},
        {"SFX_fail", MVSoundManager::SFX_fail, false},
        {"SFX_success", MVSoundManager::SFX_success, false},
        {"SFX_level_up", MVSoundManager::SFX_level_up, false},
        {"SFX_count", MVSoundManager::SFX_count, false},
        {"SFX_use_coin", MVSoundManager::SFX_use_coin, false},
        {"SFX_get_coin", MVSoundManager::SFX_get_coin, false},
        {"SFX_shield", MVSoundManager::SFX_shield, false},
        {"SFX_lvup", MVSoundManager::SFX_lvup, false},
        {"SFX_button", "DM-CGS-31", false},
        {"SFX_popup_close", "drum_2", false},
    };
    SoundFixture f;
    f.UseShippedAssets();
    f.InitManager();
    LogLines log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(SoundManager::CheckClip(c.id, c.bgm)) << c.id;
    }
    EXPECT_TRUE(log.entries().empty());
}

}  // namespace
