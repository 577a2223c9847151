#pragma once

#include <memory>

#include "platform/audio/audio_clip.h"

namespace platform {

// One playing slot of a backend (an OpenAL source). The channels above it own the rules
// (enabled, muted, volume); a voice only does what it is told.
class AudioVoice {
public:
    virtual ~AudioVoice() = default;

    // Plays `clip` from its first frame, replacing whatever the voice was playing. The
    // voice keeps the clip alive while it may still read from it.
    virtual void Start(std::shared_ptr<const AudioClip> clip, bool loop) = 0;
    virtual void Halt() = 0;
    virtual void SetGain(float gain) = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual bool IsPlaying() const = 0;
};

}  // namespace platform
