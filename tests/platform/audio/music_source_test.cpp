/*
 * Checks that MusicSource keeps what was asked of it apart from what its single voice is doing.
 * Requests, the enabled switch and mute go in through the public calls, and the tests compare the
 * source's own answers with the state of a FakeVoice they share. The clip, the wish to play, the
 * loop flag and the volume must survive a switch or a mute that silences the voice, since the
 * sound is later restored from them.
 */
#include "platform/audio/music_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "audio_test_support.h"

namespace platform {
namespace {

using testing::FakeVoice;
using testing::NamedClip;

enum class Op { Play, Restart, Stop, Clear, Disable, Enable, Mute, Unmute };

// The order of the members matters: voice is initialised first because the initialiser of music
// passes it on.
struct Fixture {
    std::shared_ptr<FakeVoice::State> voice = std::make_shared<FakeVoice::State>();
    MusicSource music{std::make_unique<FakeVoice>(voice)};
};

// Play uses the same looping clip each time, so a case can differ only in the order of its steps.
void Apply(MusicSource& music, Op op) {
    switch (op) {
        case Op::Play:
            music.Play(NamedClip("Happy_bird"), true);
            break;
        case Op::Restart:
            music.Restart();
            break;
        case Op::Stop:
            music.Stop();
            break;
        case Op::Clear:
            music.Clear();
            break;
        case Op::Disable:
            music.SetEnabled(false);
            break;
        case Op::Enable:
            music.SetEnabled(true);
            break;
        case Op::Mute:
            music.SetMuted(true);
            break;
        case Op::Unmute:
            music.SetMuted(false);
            break;
    }
}

// A clip is heard only when it is wanted and the source is enabled. Play, Disable, Enable counts
// two starts, because enabling begins the clip anew; a second Enable finds it running and adds
// none. Stop while disabled withdraws the wish but keeps the clip, so Enable then starts nothing,
// whereas Clear drops the clip as well. Mute touches neither the wish nor the run, so the count
// stays at 1.
TEST(MusicSource, EnableDisableAndPlayRequests) {
    struct Case {
        const char* name;
        std::vector<Op> ops;
        int starts;    // how often the clip was started from its beginning
        bool playing;  // running at the end
        bool wants;    // asked to play at the end
        const char* clip;
    };
    const Case cases[] = {
        {"play starts the clip once", {Op::Play}, 1, true, true, "Happy_bird"},
        {"play while disabled is recorded, not heard",
         {Op::Disable, Op::Play},
         0,
         false,
         true,
         "Happy_bird"},
        {"enabling after a silent play starts it",
         {Op::Disable, Op::Play, Op::Enable},
         1,
         true,
         true,
         "Happy_bird"},
        {"disable stops, enable starts again from the top",
         {Op::Play, Op::Disable, Op::Enable},
         2,
         true,
         true,
         "Happy_bird"},
        {"enabling twice starts once",
         {Op::Play, Op::Disable, Op::Enable, Op::Enable},
         2,
         true,
         true,
         "Happy_bird"},
        {"a stopped clip stays stopped when enabled",
         {Op::Play, Op::Disable, Op::Stop, Op::Enable},
         1,
         false,
         false,
         "Happy_bird"},
        {"a cleared channel has nothing to start",
         {Op::Play, Op::Clear, Op::Enable},
         1,
         false,
         false,
         ""},
        {"restart plays the current clip from the top",
         {Op::Play, Op::Stop, Op::Restart},
         2,
         true,
         true,
         "Happy_bird"},
        {"restart without a clip does nothing", {Op::Restart}, 0, false, false, ""},
        {"restart while disabled waits for the switch",
         {Op::Play, Op::Disable, Op::Restart},
         1,
         false,
         true,
         "Happy_bird"},
        {"muting keeps the clip running", {Op::Play, Op::Mute}, 1, true, true, "Happy_bird"},
        {"unmuting does not restart",
         {Op::Play, Op::Mute, Op::Unmute},
         1,
         true,
         true,
         "Happy_bird"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        for (Op op : c.ops)
            Apply(f.music, op);
        // The start count catches what the final state cannot: an unwanted second start would also
        // end with the clip playing.
        EXPECT_EQ(f.voice->starts, c.starts);
        EXPECT_EQ(f.music.IsPlaying(), c.playing);
        EXPECT_EQ(f.music.WantsToPlay(), c.wants);
        // No clip is shown as an empty name, which lets the table describe a cleared source and
        // one that never had a clip.
        EXPECT_EQ(f.music.Clip() ? f.music.Clip()->Name() : "", c.clip);
    }
}

TEST(MusicSource, PlayLoopsAsAsked) {
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        Fixture f;
        f.music.Play(NamedClip("WalkingInThePark"), loop);
        EXPECT_EQ(f.voice->loop, loop);
        // Enabling starts the clip again without a new Play call, so the loop flag must come from
        // what the source or its voice kept.
        f.music.SetEnabled(false);
        f.music.SetEnabled(true);
        EXPECT_EQ(f.voice->loop, loop) << "the switch must not change how the clip repeats";
    }
}

// A null clip replaces the current one instead of being ignored: Happy_bird must neither stay set
// nor go on sounding.
TEST(MusicSource, PlayingANullClipClearsTheChannel) {
    Fixture f;
    f.music.Play(NamedClip("Happy_bird"));
    f.music.Play(nullptr);
    EXPECT_EQ(f.music.Clip(), nullptr);
    EXPECT_FALSE(f.music.IsPlaying());
}

TEST(MusicSource, VolumeIsClampedAndSilencedByMute) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float set;
        float stored;
    };
    // NaN needs a case of its own because it compares false with both limits and would pass
    // through an ordinary clamp; here it has to become silence.
    const Case cases[] = {{0.5f, 0.5f}, {0.2f, 0.2f},  {1.0f, 1.0f}, {0.0f, 0.0f},
                          {1.7f, 1.0f}, {-0.3f, 0.0f}, {nan, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        Fixture f;
        f.music.SetVolume(c.set);
        EXPECT_FLOAT_EQ(f.music.Volume(), c.stored);
        EXPECT_FLOAT_EQ(f.voice->gain, c.stored);
        // Mute acts on the voice's gain alone. With 0.2 set, the gain goes 0.2, 0, 0.2 while
        // Volume() stays at 0.2 throughout.
        f.music.SetMuted(true);
        EXPECT_FLOAT_EQ(f.voice->gain, 0.0f);
        EXPECT_FLOAT_EQ(f.music.Volume(), c.stored) << "mute must not forget the volume";
        f.music.SetMuted(false);
        EXPECT_FLOAT_EQ(f.voice->gain, c.stored);
    }
}

TEST(MusicSource, PitchIsClampedToWhatTheBackendAccepts) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float set;
        float stored;
    };
    // Out-of-range values go to the nearer limit, but NaN has no nearer limit and falls back to
    // normal pitch, unlike the volume, where it becomes 0.
    const Case cases[] = {{1.2f, 1.2f},
                          {1.0f, 1.0f},
                          {0.0f, MusicSource::kMinPitch},
                          {-1.0f, MusicSource::kMinPitch},
                          {10.0f, MusicSource::kMaxPitch},
                          {nan, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        Fixture f;
        f.music.SetPitch(c.set);
        EXPECT_FLOAT_EQ(f.music.Pitch(), c.stored);
        EXPECT_FLOAT_EQ(f.voice->pitch, c.stored);
    }
}

// No setter is called, so these values must hold straight after construction.
TEST(MusicSource, NewVoiceStartsAtFullVolumeAndNormalPitch) {
    Fixture f;
    EXPECT_FLOAT_EQ(f.voice->gain, 1.0f);
    EXPECT_FLOAT_EQ(f.voice->pitch, 1.0f);
}

}  // namespace
}  // namespace platform
