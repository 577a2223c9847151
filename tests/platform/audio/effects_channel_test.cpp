/*
 * Checks how EffectsChannel hands one-shot clips to a fixed set of voices, which gain reaches them
 * and what the channel remembers of its shots. Pool builds the channel over FakeVoice objects and
 * keeps their shared states, so a test acts through the channel's public calls and reads the
 * outcome from the voices. Clearing a state's playing flag works the other way round: a sound ends
 * without the channel being told.
 */
#include "platform/audio/effects_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_test_support.h"

namespace platform {
namespace {

using testing::FakeVoice;
using testing::NamedClip;

// The channel owns the voices while Pool shares their states. Index N in voices is the Nth voice
// given to the channel, because both lists grow in the same loop.
struct Pool {
    explicit Pool(int size) {
        std::vector<std::unique_ptr<AudioVoice>> made;
        for (int i = 0; i < size; ++i) {
            voices.push_back(std::make_shared<FakeVoice::State>());
            made.push_back(std::make_unique<FakeVoice>(voices.back()));
        }
        channel = std::make_unique<EffectsChannel>(std::move(made));
    }
    // What each voice plays now, "-" for an idle one.
    std::string Playing() const {
        std::string out;
        for (const auto& v : voices)
            out += (out.empty() ? "" : " ") + (v->playing ? v->clip : std::string("-"));
        return out;
    }
    std::vector<std::shared_ptr<FakeVoice::State>> voices;
    std::unique_ptr<EffectsChannel> channel;
};

// An idle voice is taken first; only when none is idle does the sound that started earliest give
// way. After a, b, c, the end of voice 1 and d, the voices hold "a d c"; e then replaces a, which
// gives "e d c".
TEST(EffectsChannel, AssignsVoicesWithoutCuttingSoundingEffects) {
    // Each step plays an effect, or ends the sound of voice N ("end N").
    struct Case {
        const char* name;
        int voices;
        std::vector<std::string> steps;
        const char* playing;
    };
    const Case cases[] = {
        {"overlapping effects get voices of their own", 3, {"a", "b"}, "a b -"},
        {"the same clip twice overlaps itself", 3, {"a", "a", "a"}, "a a a"},
        {"a finished voice is reused before any is taken",
         3,
         {"a", "b", "c", "end 0", "d"},
         "d b c"},
        {"when all are busy the oldest gives way", 3, {"a", "b", "c", "d"}, "d b c"},
        {"and then the next oldest", 3, {"a", "b", "c", "d", "e"}, "d e c"},
        {"oldest means started first, not voice order",
         3,
         {"a", "b", "c", "end 1", "d", "e"},
         "e d c"},
        {"a single voice always takes the newest", 1, {"a", "b"}, "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pool pool(c.voices);
        for (const auto& step : c.steps) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. The number after the four characters must be a valid voice index.
            if (step.rfind("end ", 0) == 0)
                pool.voices[std::stoul(step.substr(4))]->playing = false;
            else
                EXPECT_TRUE(pool.channel->PlayOneShot(NamedClip(step)));
        }
        EXPECT_EQ(pool.Playing(), c.playing);
        for (const auto& v : pool.voices)
            EXPECT_FALSE(v->loop) << "effects play once";
    }
}

// The count and the history outlive the switch: two shots before it, a refused one while disabled
// and one after it make 3, not 4.
TEST(EffectsChannel, DisabledChannelIsSilentAndRecordsNothing) {
    Pool pool(4);
    pool.channel->PlayOneShot(NamedClip("get_coin"));
    pool.channel->PlayOneShot(NamedClip("drum_2"));
    pool.channel->SetEnabled(false);
    EXPECT_EQ(pool.Playing(), "- - - -") << "switching effects off silences them";

    EXPECT_FALSE(pool.channel->PlayOneShot(NamedClip("bubble_9")));
    EXPECT_EQ(pool.Playing(), "- - - -");
    EXPECT_EQ(pool.channel->PlayedCount(), 2u);
    EXPECT_EQ(pool.channel->Recent().back().clip, "drum_2");

    pool.channel->SetEnabled(true);
    EXPECT_EQ(pool.Playing(), "- - - -") << "effects do not come back by themselves";
    EXPECT_TRUE(pool.channel->PlayOneShot(NamedClip("bubble_9")));
    EXPECT_EQ(pool.channel->PlayedCount(), 3u);
}

TEST(EffectsChannel, NullClipIsRefused) {
    Pool pool(2);
    EXPECT_FALSE(pool.channel->PlayOneShot(nullptr));
    EXPECT_EQ(pool.channel->PlayedCount(), 0u);
    EXPECT_EQ(pool.Playing(), "- -");
}

// The product ends up between 0 and 1: 2.0 x 3.0 gives 1 and 1.0 x -1.0 gives 0. These cases hold
// whether the factors or the product are clamped.
TEST(EffectsChannel, GainIsChannelVolumeTimesShotVolume) {
    struct Case {
        float channel;
        float shot;
        float gain;
    };
    const Case cases[] = {{1.0f, 1.0f, 1.0f},  {0.5f, 1.0f, 0.5f}, {1.0f, 0.25f, 0.25f},
                          {0.5f, 0.5f, 0.25f}, {2.0f, 3.0f, 1.0f}, {1.0f, -1.0f, 0.0f},
                          {0.0f, 1.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.channel << " x " << c.shot);
        Pool pool(1);
        pool.channel->SetVolume(c.channel);
        pool.channel->PlayOneShot(NamedClip("a"), c.shot);
        EXPECT_FLOAT_EQ(pool.voices[0]->gain, c.gain);
    }
}

// The shot volume has to be remembered for each voice: b goes from 0.5 to 0.5 x 0.5 = 0.25, where
// the channel volume alone would give 0.5.
TEST(EffectsChannel, VolumeChangeReachesEffectsAlreadySounding) {
    Pool pool(2);
    pool.channel->PlayOneShot(NamedClip("a"), 1.0f);
    pool.channel->PlayOneShot(NamedClip("b"), 0.5f);
    pool.channel->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(pool.voices[0]->gain, 0.5f);
    EXPECT_FLOAT_EQ(pool.voices[1]->gain, 0.25f);
}

TEST(EffectsChannel, RecentKeepsTheLastShotsOldestFirst) {
    Pool pool(2);
    // Five shots more than the history holds push out fx0 to fx4, so fx5 is the oldest left
    // whatever the limit is.
    const size_t total = EffectsChannel::kRecentShots + 5;
    for (size_t i = 0; i < total; ++i)
        pool.channel->PlayOneShot(NamedClip("fx" + std::to_string(i)), 0.5f);
    EXPECT_EQ(pool.channel->PlayedCount(), total);
    // Asserted rather than expected, because front() and back() below need a history that is not
    // empty.
    ASSERT_EQ(pool.channel->Recent().size(), EffectsChannel::kRecentShots);
    EXPECT_EQ(pool.channel->Recent().front().clip, "fx5");
    EXPECT_EQ(pool.channel->Recent().back().clip, "fx" + std::to_string(total - 1));
    EXPECT_FLOAT_EQ(pool.channel->Recent().back().volume, 0.5f);
}

TEST(EffectsChannel, StopAllSilencesEveryVoice) {
    Pool pool(3);
    pool.channel->PlayOneShot(NamedClip("a"));
    pool.channel->PlayOneShot(NamedClip("b"));
    EXPECT_EQ(pool.channel->ActiveVoices(), 2u);
    pool.channel->StopAll();
    EXPECT_EQ(pool.channel->ActiveVoices(), 0u);
    EXPECT_TRUE(pool.channel->IsEnabled());
}

}  // namespace
}  // namespace platform
