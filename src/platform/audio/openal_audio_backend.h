#pragma once

#include <memory>

#include "platform/audio/audio_backend.h"

namespace platform {

class OpenAlContext;

// Real output through OpenAL Soft. Clips are decoded whole into OpenAL buffers (the music
// tracks are well under a minute), and each voice is one source, listener-relative with no
// distance attenuation, so volume is exactly the gain the channel sets.
// FIXME: a device that goes away while running (a headset unplugged) is not reopened;
// sound stays off until the next start.
class OpenAlAudioBackend final : public AudioBackend {
public:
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
