#pragma once

#include "platform/audio/audio_backend.h"

namespace platform {

// Silence, for --headless runs and machines without a sound device. Clips are still
// opened and checked, so a missing or broken file fails the same way as with real output;
// a voice counts as playing from Start until Halt, because nothing ever finishes here.
class NullAudioBackend final : public AudioBackend {
public:
    const char* Name() const override { return "null"; }
    std::shared_ptr<AudioClip> LoadClip(const std::string& path, std::string& error) override;
    std::unique_ptr<AudioVoice> CreateVoice() override;
};

}  // namespace platform
