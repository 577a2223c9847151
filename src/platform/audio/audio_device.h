#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_snapshot.h"
#include "platform/audio/effects_channel.h"
#include "platform/audio/music_source.h"

namespace platform {

// The game's audio output: one music source, one effects channel, and clip loading.
// Everything is called from the main thread; OpenAL mixes on its own thread.
class AudioDevice {
public:
    static constexpr int kEffectVoices = 8;

    // OpenAL Soft on the default output device, or the silent null backend when `headless`
    // or when no device can be opened (a warning is logged then).
    static std::unique_ptr<AudioDevice> Create(bool headless);
    static std::unique_ptr<AudioDevice> CreateNull();

    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // "openal" or "null".
    std::string_view BackendName() const { return backend_->Name(); }

    // Reads and decodes a sound file (OGG Vorbis, WAV, FLAC). Null, with an error logged,
    // when the file is missing or cannot be decoded.
    std::shared_ptr<AudioClip> LoadClip(const std::string& path);
    // A clip by resource path without extension ("sound/sfx/get_coin"), under the
    // resources root. Null and silent when no such file exists, so the caller decides how
    // to report it; a file that exists but is broken is logged as LoadClip does.
    std::shared_ptr<AudioClip> LoadResourceClip(std::string_view resourcePath);

    MusicSource& Music() { return *music_; }
    const MusicSource& Music() const { return *music_; }
    EffectsChannel& Effects() { return *effects_; }
    const EffectsChannel& Effects() const { return *effects_; }

    AudioSnapshot Snapshot() const;

private:
    explicit AudioDevice(std::unique_ptr<AudioBackend> backend);
    // Null when the backend cannot give the music voice and at least one effects voice.
    static std::unique_ptr<AudioDevice> Build(std::unique_ptr<AudioBackend> backend);

    // Declared first so it is destroyed last, after the voices that play through it.
    std::unique_ptr<AudioBackend> backend_;
    std::unique_ptr<MusicSource> music_;
    std::unique_ptr<EffectsChannel> effects_;
};

}  // namespace platform
