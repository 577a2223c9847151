// The shipped clips: every id the game names exists where the game looks for it, decodes,
// and is fit to play (music loops cleanly, effects are short, nothing clips).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/clip_file.h"
#include "platform/core/reset_registry.h"
#include "platform/core/resources.h"

namespace platform {
namespace {

// Ids are file names without folder or extension; the tests look these up under sound/bgm and the
// effects under sound/sfx.
const char* const kMusic[] = {"WalkingInThePark", "Happy_bird", "HappyWhistle_fast"};
const char* const kEffects[] = {"DM-CGS-31", "drum_2",       "TaskDone2", "voice_1",
                                "voice_2",   "voice_3",      "voice_4",   "DM-CGS-21",
                                "DM-CGS-26", "bubble_9",     "DM-CGS-36", "LevelDone2",
                                "get_coin",  "bonus_coin_1", "button_6",  "DM-CGS-45"};

class GameClips : public ::testing::Test {
protected:
    // The old root is read after the reset, so TearDown puts back the root as the reset left it.
    // The device already exists by then, but clips are looked up only in Load, after the root has
    // changed.
    void SetUp() override {
        platform::ResetRegistry::ResetAll();
        oldRoot = Resources::Root();
        Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
    }
    void TearDown() override { Resources::SetRoot(oldRoot); }

    // Finds the clip as the game does, by folder and id, and decodes it (once per run:
    // the music takes a while to decode).
    const ClipFile::Pcm* Load(const std::string& folder, const std::string& id) {
        // Static because each test gets a new fixture object. Map entries do not move when others
        // are added, so the returned pointers stay valid for later tests. A failed decode stays as
        // an empty entry: later calls return nullptr without trying again.
        static std::map<std::string, std::optional<ClipFile::Pcm>> decoded;
        auto clip = device->LoadResourceClip("sound/" + folder + "/" + id);
        EXPECT_NE(clip, nullptr) << "no clip sound/" << folder << "/" << id;
        if (!clip)
            return nullptr;
        EXPECT_EQ(clip->Name(), id);
        auto [it, fresh] = decoded.try_emplace(clip->Path());
        if (fresh) {
            std::string error;
            it->second = ClipFile::Decode(clip->Path(), error);
            EXPECT_TRUE(it->second) << error;
        }
        return it->second ? &*it->second : nullptr;
    }

    std::string oldRoot;
    std::unique_ptr<AudioDevice> device = AudioDevice::CreateNull();
};

int Peak(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    // Widened to int so that -32768 has a positive magnitude, 32768, which 16 bits cannot hold.
    for (auto s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// Decibels relative to 32767: a level of 16384 gives about -6.0. The lower bound keeps silence
// from reaching log10(0).
double Db(double level) {
    return 20.0 * std::log10(std::max(level, 1e-9) / 32767.0);
}

TEST_F(GameClips, MusicTracksAreLongCleanLoops) {
    for (const char* id : kMusic) {
        SCOPED_TRACE(id);
        auto pcm = Load("bgm", id);
        if (!pcm)
            continue;
        const auto& info = pcm->info;
        EXPECT_EQ(info.channels, 2);
        EXPECT_EQ(info.sampleRate, 44100);
        EXPECT_GE(static_cast<double>(info.frames) / info.sampleRate, 30.0);
        EXPECT_LT(Db(Peak(pcm->samples)), -1.0) << "no headroom left";

        // Around the join the last frame is followed by the first: that step must be one
        // the music makes all the time, not a jump (a click).
        for (int c = 0; c < info.channels; ++c) {
            SCOPED_TRACE(c == 0 ? "left" : "right");
            // Samples are interleaved, so the next sample of the same channel lies info.channels
            // further on. Every fifth frame is measured, which is enough for a percentile and
            // keeps the list short.
            std::vector<int> steps;
            for (std::int64_t i = c;
                 i + info.channels < static_cast<std::int64_t>(pcm->samples.size());
                 i += info.channels * 5)
                steps.push_back(std::abs(pcm->samples[static_cast<size_t>(i + info.channels)] -
                                         pcm->samples[static_cast<size_t>(i)]));
            // Puts the 99th percentile in its place without a full sort. A 30 s track gives 264600
            // steps and index 261954, so about one step in a hundred may be larger; taking the
            // maximum instead would let a single sharp attack excuse a click.
            std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
            int usual = steps[steps.size() * 99 / 100];
            int seam = std::abs(pcm->samples[static_cast<size_t>(c)] -
                                pcm->samples[pcm->samples.size() - info.channels + c]);
            EXPECT_LE(seam, usual);
        }
    }
}

TEST_F(GameClips, MusicTracksShareOneLoudness) {
    std::map<std::string, double> rms;
    for (const char* id : kMusic) {
        auto pcm = Load("bgm", id);
        if (!pcm)
            continue;
        double sum = 0.0;
        for (auto s : pcm->samples)
            sum += static_cast<double>(s) * s;
        rms[id] = Db(std::sqrt(sum / static_cast<double>(pcm->samples.size())));
    }
    // A track that failed to load has no entry; stopping here also keeps the iterators below from
    // pointing at the end of an empty map.
    ASSERT_EQ(rms.size(), std::size(kMusic));
    auto [low, high] = std::minmax_element(rms.begin(), rms.end(),
                                           [](auto& a, auto& b) { return a.second < b.second; });
    EXPECT_LT(high->second - low->second, 1.5) << low->first << " vs " << high->first;
    // Checking the quietest track is enough: it lies between -20 and -16 dB, and the spread limit
    // above then keeps the loudest below -14.5 dB.
    EXPECT_NEAR(low->second, -18.0, 2.0);
}

TEST_F(GameClips, EffectsAreShortLevelledAndDistinct) {
    // Keyed by the whole sample data, so two ids collide only when their sounds match sample for
    // sample; the value is the id that came first.
    std::map<std::vector<std::int16_t>, std::string> seen;
    for (const char* id : kEffects) {
        SCOPED_TRACE(id);
        auto pcm = Load("sfx", id);
        if (!pcm)
            continue;
        double seconds = static_cast<double>(pcm->info.frames) / pcm->info.sampleRate;
        EXPECT_GT(seconds, 0.05);
        EXPECT_LT(seconds, 1.2);
        // In sample values the two limits below allow a peak from about 11627 to 23465. The upper
        // one leaves 0.1 dB of tolerance over the stated -3.
        double peak = Db(Peak(pcm->samples));
        EXPECT_LE(peak, -2.9) << "effects peak at -3 dBFS";
        EXPECT_GE(peak, -9.0) << "too quiet to be heard over the music";
        // Both ends fade, so starting or cutting an effect does not click.
        EXPECT_LT(std::abs(pcm->samples.front()), 1000);
        EXPECT_LT(std::abs(pcm->samples.back()), 100);

        auto [it, fresh] = seen.emplace(pcm->samples, id);
        EXPECT_TRUE(fresh) << "same sound as " << it->second;
    }
}

}  // namespace
}  // namespace platform
