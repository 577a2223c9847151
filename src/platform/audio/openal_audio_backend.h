#pragma once

#include <memory>

#include "platform/audio/audio_backend.h"

namespace platform {

class OpenAlContext;

// Real output through OpenAL Soft. Clips are decoded whole into OpenAL buffers (the music
// tracks are well under a minute), and each voice is one source, listener-relative with no
// distance attenuation, so a voice's loudness is the gain its channel sets times
// kOutputGain, the same for every voice.
// FIXME: a device that goes away while running (a headset unplugged) is not reopened;
// sound stays off until the next start.
class OpenAlAudioBackend final : public AudioBackend {
public:
    // The listener's gain, the same for music and effects: headroom for the music and
    // several effects at full volume at once, which would otherwise reach full scale.
    // What piles up beyond it meets OpenAL Soft's output limiter, which turns the mix
    // down smoothly instead of clipping it.
    static constexpr float kOutputGain = 0.5f;

    // Opens the default output device; null (and the reason logged) when there is none.
    static std::unique_ptr<OpenAlAudioBackend> Open();
    ~OpenAlAudioBackend() override;

    const char* Name() const override { return "openal"; }
    std::shared_ptr<AudioClip> LoadClip(const std::string& path, std::string& error) override;
    std::unique_ptr<AudioVoice> CreateVoice() override;

private:
    explicit OpenAlAudioBackend(std::shared_ptr<OpenAlContext> context);

    // Shared with every clip and voice, so buffers and sources are deleted before the
    // context that owns them, whatever order the game releases them in.
    std::shared_ptr<OpenAlContext> context_;
};

}  // namespace platform
