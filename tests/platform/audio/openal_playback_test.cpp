// Plays through OpenAL Soft itself: its wave-file writer stands in for the speakers, and
// the tests read back what it mixed.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "audio_test_support.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/openal_audio_backend.h"
#include "platform/core/log.h"
#include "platform/core/reset_registry.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;
using testing::ToneSpec;
using testing::WriteTone;

constexpr int kRate = 44100;

// OpenAL Soft reads its configuration once, at the first call into it, so the wave
// writer is chosen before any test of this program runs.
class WaveOutput : public ::testing::Environment {
public:
    // One folder per process: CTest runs the tests of this program side by side.
    static fs::path Folder() {
        return fs::temp_directory_path() / ("morvale-openal-wave-" + std::to_string(::getpid()));
    }
    static std::string File() { return (Folder() / "out" / "mix.wav").string(); }

    void SetUp() override {
        platform::ResetRegistry::ResetAll();
        fs::create_directories(Folder() / "out");
        std::ofstream conf(Folder() / "alsoft.conf");
        conf << "[general]\ndrivers = wave\nchannels = stereo\nfrequency = " << kRate
             << "\nhrtf = false\n[wave]\nfile = " << File() << "\n";
        conf.close();
        ::setenv("ALSOFT_CONF", (Folder() / "alsoft.conf").c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
        ::setenv("ALSOFT_LOGLEVEL", "0", 1);
    }
    void TearDown() override { fs::remove_all(Folder()); }
};

const auto* const waveOutput = ::testing::AddGlobalTestEnvironment(new WaveOutput);

// The mixed output, both channels summed to one. Times are counted from the moment the
// test's script ran, however long the device took to get there.
struct Mix {
    std::vector<float> samples;
    double scriptAt = 0.0;
    // The largest sample of either channel: what decides whether the output clips.
    float channelPeak = 0.0f;

    double Seconds() const { return static_cast<double>(samples.size()) / kRate - scriptAt; }
    std::vector<float> Slice(double from, double to) const {
        auto a = static_cast<size_t>(std::max(0.0, from + scriptAt) * kRate);
        auto b = std::min(samples.size(), static_cast<size_t>((to + scriptAt) * kRate));
        return a < b ? std::vector<float>(samples.begin() + static_cast<long>(a),
                                          samples.begin() + static_cast<long>(b))
                     : std::vector<float>();
    }
};

float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

// Amplitude of one frequency in the samples (Goertzel over a Hann window, so a tone
// nearby does not leak into it).
double ToneLevel(const std::vector<float>& samples, double frequency) {
    if (samples.size() < 2)
        return 0.0;
    const double w = 2.0 * std::numbers::pi * frequency / kRate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0;
    double s2 = 0.0;
    double windowSum = 0.0;
    const double n = static_cast<double>(samples.size() - 1);
    for (size_t i = 0; i < samples.size(); ++i) {
        double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / n);
        windowSum += hann;
        double s0 = hann * samples[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / windowSum;
}

class OpenAlPlayback : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetRegistry::ResetAll();
        Log::SetEchoToStderr(false);
        fs::remove(WaveOutput::File());
        ToneSpec music;
        music.frequency = 440.0;
        music.seconds = 0.3;
        ASSERT_TRUE(WriteTone(dir.File("music.wav"), music));
        ToneSpec stereoMusic = music;
        stereoMusic.channels = 2;
        stereoMusic.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        ASSERT_TRUE(WriteTone(dir.File("music_stereo.ogg"), stereoMusic));
        ToneSpec first;
        first.frequency = 1320.0;
        first.seconds = 2.0;
        ASSERT_TRUE(WriteTone(dir.File("first.wav"), first));
        ToneSpec second;
        second.frequency = 990.0;
        second.seconds = 2.0;
        ASSERT_TRUE(WriteTone(dir.File("second.wav"), second));
    }
    void TearDown() override { Log::SetEchoToStderr(true); }

    // Opens the real OpenAL device, runs `script`, lets the writer mix `seconds` of sound,
    // closes the device and reads back what was written.
    Mix Render(const std::function<void(AudioDevice&)>& script, double seconds) {
        Mix mix;
        {
            auto device = AudioDevice::Create(false);
            EXPECT_EQ(device->BackendName(), "openal");
            if (device->BackendName() != "openal")
                return mix;
            // The writer mixes in real time (stereo 32-bit float frames after a header);
            // wait for enough of it, with a generous limit so a loaded machine only makes
            // the test slower.
            constexpr double kBytesPerSecond = kRate * 2 * 4;
            auto written = [] {
                std::error_code ec;
                auto size = fs::file_size(WaveOutput::File(), ec);
                return ec ? 0.0 : static_cast<double>(size);
            };
            mix.scriptAt = std::max(0.0, written() - 4096.0) / kBytesPerSecond;
            script(*device);
            const double wanted = written() + seconds * kBytesPerSecond;
            for (int i = 0; i < 500 && written() < wanted; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        SF_INFO info{};
        SNDFILE* file = sf_open(WaveOutput::File().c_str(), SFM_READ, &info);
        EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
        if (file == nullptr)
            return mix;
        EXPECT_EQ(info.samplerate, kRate);
        EXPECT_EQ(info.channels, 2);
        std::vector<float> frame(static_cast<size_t>(info.channels));
        while (sf_readf_float(file, frame.data(), 1) == 1) {
            float sum = 0.0f;
            for (float s : frame) {
                sum += s;
                mix.channelPeak = std::max(mix.channelPeak, std::fabs(s));
            }
            mix.samples.push_back(sum);
        }
        sf_close(file);
        KeepRecording();
        return mix;
    }

    // MORVALE_KEEP_MIX=FILE keeps a copy of the last recording, to listen to or measure.
    static void KeepRecording() {
        if (const char* keep = std::getenv("MORVALE_KEEP_MIX"))
            fs::copy_file(WaveOutput::File(), keep, fs::copy_options::overwrite_existing);
    }

    std::shared_ptr<AudioClip> Load(AudioDevice& device, const char* name) {
        auto clip = device.LoadClip(dir.File(name));
        EXPECT_NE(clip, nullptr) << name;
        return clip;
    }

    ScratchDir dir{"openal"};
};

TEST_F(OpenAlPlayback, MusicLoopsAndEffectsOverlapIt) {
    Mix mix = Render(
        [&](AudioDevice& device) {
            device.Music().Play(Load(device, "music.wav"), true);
            // The second effect starts while the first still sounds; both must be heard.
            device.Effects().PlayOneShot(Load(device, "first.wav"));
            device.Effects().PlayOneShot(Load(device, "second.wav"));
            EXPECT_TRUE(device.Music().IsPlaying());
            EXPECT_EQ(device.Effects().ActiveVoices(), 2u);
        },
        0.8);
    ASSERT_GT(mix.Seconds(), 0.7);
    // The music clip is 0.3 s long, so its tone late in the mix proves it looped.
    auto late = mix.Slice(0.45, mix.Seconds());
    EXPECT_GT(ToneLevel(late, 440.0), 0.1);
    EXPECT_GT(ToneLevel(late, 1320.0), 0.1) << "the first effect was cut";
    EXPECT_GT(ToneLevel(late, 990.0), 0.1);
}

TEST_F(OpenAlPlayback, PitchPlaysTheMusicHigherAndFaster) {
    Mix mix = Render(
        [&](AudioDevice& device) {
            device.Music().SetPitch(1.2f);
            // Played once, so its length in the mix shows the speed.
            device.Music().Play(Load(device, "music.wav"), false);
            device.Effects().PlayOneShot(Load(device, "first.wav"));
        },
        0.6);
    const auto whole = mix.Slice(0, mix.Seconds());
    EXPECT_GT(ToneLevel(whole, 440.0 * 1.2), 0.05);
    EXPECT_LT(ToneLevel(whole, 440.0), 0.1 * ToneLevel(whole, 440.0 * 1.2));
    EXPECT_GT(ToneLevel(whole, 1320.0), 0.05) << "effects keep their own pitch";
    EXPECT_LT(ToneLevel(whole, 1320.0 * 1.2), 0.1 * ToneLevel(whole, 1320.0));

    // Only the music carries 528 Hz: measure how long that tone lasts.
    double musicStart = -1;
    double musicEnd = -1;
    const double step = 0.01;
    for (double t = 0; t + step <= mix.Seconds(); t += step) {
        if (ToneLevel(mix.Slice(t, t + step), 528.0) > 0.05) {
            if (musicStart < 0)
                musicStart = t;
            musicEnd = t + step;
        }
    }
    ASSERT_GE(musicStart, 0.0);
    EXPECT_NEAR(musicEnd - musicStart, 0.3 / 1.2, 0.03);
}

TEST_F(OpenAlPlayback, StereoVorbisMusicPlays) {
    Mix mix = Render(
        [&](AudioDevice& device) { device.Music().Play(Load(device, "music_stereo.ogg"), true); },
        0.5);
    EXPECT_GT(ToneLevel(mix.Slice(0.1, mix.Seconds()), 440.0), 0.1);
}

TEST_F(OpenAlPlayback, DisabledSourcesStaySilent) {
    Mix mix = Render(
        [&](AudioDevice& device) {
            device.Music().SetEnabled(false);
            device.Effects().SetEnabled(false);
            device.Music().Play(Load(device, "music.wav"), true);
            EXPECT_FALSE(device.Effects().PlayOneShot(Load(device, "first.wav")));
            EXPECT_FALSE(device.Music().IsPlaying());
            EXPECT_EQ(device.Effects().ActiveVoices(), 0u);
        },
        0.5);
    ASSERT_GT(mix.Seconds(), 0.4);
    EXPECT_LT(Peak(mix.samples), 1e-4f);
}

TEST_F(OpenAlPlayback, DisablingStopsWhatPlaysAndEnablingBringsTheMusicBack) {
    bool stopped = false;
    Mix silenced = Render(
        [&](AudioDevice& device) {
            device.Music().Play(Load(device, "music.wav"), true);
            device.Effects().PlayOneShot(Load(device, "first.wav"));
            device.Music().SetEnabled(false);
            device.Effects().SetEnabled(false);
            stopped = !device.Music().IsPlaying() && device.Effects().ActiveVoices() == 0;
        },
        0.5);
    EXPECT_TRUE(stopped);
    // Only the first mixing period could hold sound from before the switch.
    EXPECT_LT(Peak(silenced.Slice(0.1, silenced.Seconds())), 1e-4f);

    Mix restored = Render(
        [&](AudioDevice& device) {
            device.Music().SetEnabled(false);
            device.Music().Play(Load(device, "music.wav"), true);
            device.Music().SetEnabled(true);
            EXPECT_TRUE(device.Music().IsPlaying());
        },
        0.5);
    EXPECT_GT(ToneLevel(restored.Slice(0.1, restored.Seconds()), 440.0), 0.1);
}

TEST_F(OpenAlPlayback, MutedMusicKeepsRunningSilently) {
    Mix mix = Render(
        [&](AudioDevice& device) {
            device.Music().Play(Load(device, "music.wav"), true);
            device.Music().SetMuted(true);
            EXPECT_TRUE(device.Music().IsPlaying());
        },
        0.5);
    EXPECT_LT(Peak(mix.Slice(0.1, mix.Seconds())), 1e-4f);
}

// What a busy round plays, in the shipped clips: its music, a sort every 0.2 s with a coin
// on every fifth piece, a same-food sweep, the fever music, and a bomb, whose every step
// plays the match and the bomb effect (one clip) at the same instant.
struct Cue {
    double at;
    const char* clip;
    bool music;
};

std::vector<Cue> BusyRound() {
    std::vector<Cue> cues{{0.0, "Happy_bird", true}, {2.8, "HappyWhistle_fast", true}};
    int sorts = 0;
    auto sort = [&](double at) {
        cues.push_back({at, "DM-CGS-21", false});
        if (++sorts % 5 == 0)
            cues.push_back({at + 0.01, "bonus_coin_1", false});
    };
    for (int i = 0; i <= 8; ++i)
        sort(0.2 * i);
    for (int i = 0; i < 10; ++i)
        cues.push_back({1.61 + 0.05 * i, "bubble_9", false});
    for (int i = 0; i <= 9; ++i)
        sort(2.2 + 0.2 * i);
    // The bomb's first step comes a few frames after its piece's sort, once the rail slid.
    for (int i = 0; i < 7; ++i) {
        cues.push_back({4.05 + 0.1 * i, "DM-CGS-21", false});
        cues.push_back({4.05 + 0.1 * i, "DM-CGS-21", false});
    }
    for (int i = 0; i <= 5; ++i)
        sort(4.8 + 0.2 * i);
    std::stable_sort(cues.begin(), cues.end(),
                     [](const Cue& a, const Cue& b) { return a.at < b.at; });
    return cues;
}

// Plays the cues on time with the shipped clips under `soundDir`; returns how late the
// latest cue came.
double PlayCues(AudioDevice& device, const std::vector<Cue>& cues, const std::string& soundDir) {
    // Decoded first, so decoding the music does not push the cues apart.
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
    for (const Cue& cue : cues) {
        auto& clip = clips[cue.clip];
        if (!clip)
            clip = device.LoadClip(soundDir + (cue.music ? "bgm/" : "sfx/") + cue.clip +
                                   (cue.music ? ".ogg" : ".wav"));
        EXPECT_NE(clip, nullptr) << cue.clip;
    }
    double late = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (const Cue& cue : cues) {
        const auto due = start + std::chrono::duration<double>(cue.at);
        std::this_thread::sleep_until(due);
        late = std::max(
            late, std::chrono::duration<double>(std::chrono::steady_clock::now() - due).count());
        if (cue.music)
            device.Music().Play(clips[cue.clip], true);
        else
            device.Effects().PlayOneShot(clips[cue.clip]);
    }
    return late;
}

TEST_F(OpenAlPlayback, BusyRoundOfTheShippedClipsKeepsHeadroom) {
    const std::string sound = std::string(MORVALE_TEST_ASSETS) + "/resources/sound/";
    const std::vector<Cue> cues = BusyRound();
    // A cue that comes a frame late can land on the next one and stack in phase with it,
    // which is no longer the round's pattern: such a recording is made again.
    constexpr double kOnTime = 0.015;
    Mix mix;
    double late = 0.0;
    for (int attempt = 0; attempt < 3 && (attempt == 0 || late > kOnTime); ++attempt)
        mix = Render([&](AudioDevice& device) { late = PlayCues(device, cues, sound); }, 0.5);
    if (late > kOnTime)
        GTEST_SKIP() << "the machine is too busy to play the cues on time";
    ASSERT_GT(mix.Seconds(), 5.5);
    const double peakDb = 20.0 * std::log10(std::max(mix.channelPeak, 1e-6f));
    RecordProperty("peak_dBFS", std::to_string(peakDb));
    EXPECT_LT(peakDb, -1.0) << "the busy round comes within 1 dB of full scale";
}

TEST_F(OpenAlPlayback, PileUpBeyondTheHeadroomIsTurnedDownNotSquaredOff) {
    // Eight voices of one tone in phase: far more than any headroom can hold.
    Mix mix = Render(
        [&](AudioDevice& device) {
            auto tone = Load(device, "first.wav");
            for (int i = 0; i < AudioDevice::kEffectVoices; ++i)
                device.Effects().PlayOneShot(tone);
        },
        0.6);
    EXPECT_LE(mix.channelPeak, 1.0f);
    // A clipped sine grows odd harmonics; a limited one stays a sine.
    const auto held = mix.Slice(0.1, 0.5);
    EXPECT_GT(ToneLevel(held, 1320.0), 0.5);
    EXPECT_LT(ToneLevel(held, 3 * 1320.0), 0.01 * ToneLevel(held, 1320.0));
}

TEST_F(OpenAlPlayback, OutputGainKeepsTheBalanceOfMusicAndEffects) {
    // Stereo clips go to the speakers unpanned, so their level in the mix is exactly the
    // gain they were played at.
    ToneSpec music;
    music.frequency = 440.0;
    music.seconds = 0.3;
    music.channels = 2;
    ToneSpec effect = music;
    effect.frequency = 1320.0;
    effect.seconds = 1.0;
    ASSERT_TRUE(WriteTone(dir.File("music_lr.wav"), music));
    ASSERT_TRUE(WriteTone(dir.File("effect_lr.wav"), effect));
    Mix mix = Render(
        [&](AudioDevice& device) {
            device.Music().Play(Load(device, "music_lr.wav"), true);
            device.Effects().PlayOneShot(Load(device, "effect_lr.wav"));
            device.Music().SetVolume(0.5f);  // as under the pause
        },
        0.5);
    const auto both = mix.Slice(0.1, 0.45);
    // The mix adds up the two channels.
    const double musicLevel = ToneLevel(both, 440.0) / 2;
    const double effectLevel = ToneLevel(both, 1320.0) / 2;
    EXPECT_NEAR(effectLevel, effect.amplitude * OpenAlAudioBackend::kOutputGain, 0.01);
    EXPECT_NEAR(musicLevel / effectLevel, 0.5, 0.02)
        << "the channel volumes must keep their meaning";
}

TEST_F(OpenAlPlayback, NoUsableDeviceFallsBackToSilence) {
    // Without its folder the wave writer cannot open its file, as a machine without a
    // sound card cannot open a device.
    fs::remove_all(WaveOutput::Folder() / "out");
    std::vector<LogLine> lines;
    auto id = Log::Subscribe([&](const LogLine& line) { lines.push_back(line); });
    auto device = AudioDevice::Create(false);
    Log::Unsubscribe(id);
    fs::create_directories(WaveOutput::Folder() / "out");

    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->BackendName(), "null");
    bool warned = false;
    for (const auto& line : lines)
        warned = warned || line.type == LogType::Warning;
    EXPECT_TRUE(warned);
    device->Music().Play(Load(*device, "music.wav"), true);
    EXPECT_EQ(device->Snapshot().music.clip, "music");
}

}  // namespace
}  // namespace platform
