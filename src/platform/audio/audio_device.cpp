/*
 * Builds the game's audio output over one of two backends and reports its state. Create tries
 * OpenAL first and falls back to the null backend; both go through Build, which takes the voices
 * from the backend up front and hands them to the music source and the effects channel. Clip
 * loading goes straight to the backend, and Snapshot gathers what the backend and the two channels
 * report.
 */
#include "platform/audio/audio_device.h"

#include <utility>
#include <vector>

#include "platform/audio/null_audio_backend.h"
#include "platform/audio/openal_audio_backend.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace platform {

std::unique_ptr<AudioDevice> AudioDevice::Create(bool headless) {
    if (!headless) {
        // Two failures lead to silence, each with its own warning: no device opens, or one opens
        // but Build gets too few voices from it. A headless run skips both without a warning.
        if (auto openal = OpenAlAudioBackend::Open()) {
            if (auto device = Build(std::move(openal)))
                return device;
            Log::Warning("Audio: OpenAL could not create its sources; sound is off");
        } else {
            Log::Warning("Audio: no sound device could be opened; sound is off");
        }
    }
    return CreateNull();
}

std::unique_ptr<AudioDevice> AudioDevice::CreateNull() {
    return Build(std::make_unique<NullAudioBackend>());
}

AudioDevice::AudioDevice(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

AudioDevice::~AudioDevice() = default;

std::unique_ptr<AudioDevice> AudioDevice::Build(std::unique_ptr<AudioBackend> backend) {
    // Music takes its voice first, so a shortage is felt by the effects: a backend with 5 voices
    // to give leaves 4 of them for effects.
    auto musicVoice = backend->CreateVoice();
    if (!musicVoice)
        return nullptr;
    std::vector<std::unique_ptr<AudioVoice>> effectVoices;
    for (int i = 0; i < kEffectVoices; ++i) {
        auto voice = backend->CreateVoice();
        // Fewer voices than kEffectVoices are accepted; the channel works with those it got.
        if (!voice)
            break;
        effectVoices.push_back(std::move(voice));
    }
    // On this return the voices, being locals, are destroyed before the `backend` parameter they
    // came from.
    if (effectVoices.empty())
        return nullptr;

    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    std::unique_ptr<AudioDevice> device(new AudioDevice(std::move(backend)));
    device->music_ = std::make_unique<MusicSource>(std::move(musicVoice));
    device->effects_ = std::make_unique<EffectsChannel>(std::move(effectVoices));
    return device;
}

std::shared_ptr<AudioClip> AudioDevice::LoadClip(const std::string& path) {
    std::string error;
    auto clip = backend_->LoadClip(path, error);
    if (!clip)
        Log::Error("Audio: cannot load clip '" + path + "': " + error);
    return clip;
}

std::shared_ptr<AudioClip> AudioDevice::LoadResourceClip(std::string_view resourcePath) {
    auto file = Resources::FindFile(resourcePath, {".ogg", ".wav", ".flac"});
    if (!file)
        return nullptr;
    return LoadClip(*file);
}

AudioSnapshot AudioDevice::Snapshot() const {
    AudioSnapshot shot;
    shot.backend = backend_->Name();

    const MusicSource& music = *music_;
    shot.music.clip = music.Clip() ? music.Clip()->Name() : std::string();
    shot.music.loop = music.Loops();
    shot.music.wantsToPlay = music.WantsToPlay();
    shot.music.playing = music.IsPlaying();
    shot.music.enabled = music.IsEnabled();
    shot.music.muted = music.IsMuted();
    shot.music.volume = music.Volume();
    shot.music.pitch = music.Pitch();

    const EffectsChannel& effects = *effects_;
    shot.effects.enabled = effects.IsEnabled();
    shot.effects.volume = effects.Volume();
    shot.effects.played = effects.PlayedCount();
    shot.effects.active = static_cast<int>(effects.ActiveVoices());
    // Only the clip names are copied; the volume kept with each shot is left out.
    for (const auto& played : effects.Recent())
        shot.effects.recent.push_back(played.clip);
    return shot;
}

}  // namespace platform
