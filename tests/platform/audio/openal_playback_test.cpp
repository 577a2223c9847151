// Plays through OpenAL Soft itself: its wave-file writer stands in for the speakers, and
// the tests read back what it mixed.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <numbers>
#include <thread>
#include <vector>

#include "audio_test_support.h"
#include "platform/audio/audio_device.h"
#include "platform/core/log.h"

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
            for (float s : frame)
                sum += s;
            mix.samples.push_back(sum);
        }
        sf_close(file);
        return mix;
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
