#pragma once

#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_voice.h"

namespace platform {

// What differs between real output and silence: how clips are kept and how voices sound.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual const char* Name() const = 0;
    // Null with `error` filled when the file cannot be read or decoded.
    virtual std::shared_ptr<AudioClip> LoadClip(const std::string& path, std::string& error) = 0;
    // Null when the backend has no voice left to give.
    virtual std::unique_ptr<AudioVoice> CreateVoice() = 0;
};

}  // namespace platform
