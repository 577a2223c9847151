#pragma once

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/audio_voice.h"

namespace platform::testing {

// A folder of its own for one test, removed again at the end.
class ScratchDir {
public:
    // The process id keeps test programs running side by side apart. Within one process the tag
    // alone tells folders apart, so two live objects must not share one.
    explicit ScratchDir(const std::string& tag)
        : path_(std::filesystem::temp_directory_path() /
                ("morvale-audio-" + tag + "-" + std::to_string(::getpid()))) {
        // Clears what a run that ended before its destructor may have left under the same name.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

struct ToneSpec {
    double frequency = 440.0;
    double seconds = 0.5;
    double amplitude = 0.5;
    int channels = 1;
    int sampleRate = 44100;
    int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
};

// Writes a sine tone through libsndfile; false when libsndfile refused.
inline bool WriteTone(const std::string& path, const ToneSpec& wave) {
    SF_INFO info{};
    info.channels = wave.channels;
    info.samplerate = wave.sampleRate;
    info.format = wave.format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    // Half a second at 44100 gives 22050 frames; zero seconds gives none, and the file is then
    // only a header.
    auto frames = static_cast<size_t>(wave.seconds * wave.sampleRate);
    std::vector<float> samples(frames * static_cast<size_t>(wave.channels));
    for (size_t i = 0; i < frames; ++i) {
        double phase =
            2.0 * std::numbers::pi * wave.frequency * static_cast<double>(i) / wave.sampleRate;
        // Each channel of a frame gets the same value, so the tone is identical on all of them.
        for (int c = 0; c < wave.channels; ++c)
            samples[i * static_cast<size_t>(wave.channels) + static_cast<size_t>(c)] =
                static_cast<float>(wave.amplitude * std::sin(phase));
    }
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
    return sf_close(file) == 0;
}

// Writes raw interleaved float samples as a float WAV (to reach values beyond full scale).
inline bool WriteFloatWav(const std::string& path, const std::vector<float>& samples,
                          int channels = 1) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = 44100;
    // Float samples keep values such as 4.0 as they are, while a 16-bit format could not hold
    // them.
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    // libsndfile counts frames here, not samples: 200 stereo samples are 100 frames.
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()) / channels);
    return sf_close(file) == 0;
}

// A voice that only remembers what it was told; tests end a sound with Finish().
class FakeVoice final : public AudioVoice {
public:
    // Shared with the test, which can go on reading it after the voice has been handed to its
    // owner.
    struct State {
        int starts = 0;
        int halts = 0;
        bool playing = false;
        bool loop = false;
        // Negative until the first SetGain, so a test can tell a gain never set from one set to 0;
        // pitch works the same way.
        float gain = -1.0f;
        float pitch = -1.0f;
        std::string clip;
    };

    explicit FakeVoice(std::shared_ptr<State> state) : state_(std::move(state)) {}

    void Start(std::shared_ptr<const AudioClip> clip, bool loop) override {
        ++state_->starts;
        state_->playing = true;
        state_->loop = loop;
        state_->clip = clip ? clip->Name() : "";
    }
    void Halt() override {
        // Counted even when nothing plays, so superfluous halts show up too.
        ++state_->halts;
        state_->playing = false;
    }
    void SetGain(float gain) override { state_->gain = gain; }
    void SetPitch(float pitch) override { state_->pitch = pitch; }
    // Nothing ends by itself: this stays true after Start until Halt or until a test clears the
    // flag in the shared state.
    bool IsPlaying() const override { return state_->playing; }

private:
    std::shared_ptr<State> state_;
};

// A clip with a name and no data, for channels driven by fake voices.
inline std::shared_ptr<const AudioClip> NamedClip(const std::string& name) {
    // The clip takes its name from the path without folder and extension, so the path is built
    // around it and never opened.
    return std::make_shared<AudioClip>("/nowhere/" + name + ".ogg", AudioClipInfo{2, 44100, 44100});
}

}  // namespace platform::testing
