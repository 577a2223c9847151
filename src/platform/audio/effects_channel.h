#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_voice.h"

namespace platform {

// The one effects channel: one-shot clips that overlap. Behind it sits a small pool of
// voices, so a new effect never cuts one that is still sounding; only when every voice is
// busy does the effect take the voice that started longest ago.
//
// Disabled is the persisted effects switch: it silences what is playing and turns every
// later request into a no-op (nothing is played and nothing is recorded).
class EffectsChannel {
public:
    struct Shot {
        std::string clip;
        float volume = 1.0f;
    };
    static constexpr size_t kRecentShots = 16;

    // `voices` must hold at least one voice.
    explicit EffectsChannel(std::vector<std::unique_ptr<AudioVoice>> voices);

    // Plays `clip` once at the channel volume times `volumeScale` (clamped to 0..1).
    // False when the channel is disabled or there is no clip.
    bool PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    void StopAll();

    // Scales every effect, also those already sounding. Clamped to 0..1, NaN counts as 0.
    void SetVolume(float volume);
    float Volume() const { return volume_; }
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }

    size_t VoiceCount() const { return slots_.size(); }
    size_t ActiveVoices() const;
    // Every effect played since start-up, and the last kRecentShots of them, oldest first.
    std::uint64_t PlayedCount() const { return played_; }
    const std::deque<Shot>& Recent() const { return recent_; }

private:
    struct Slot {
        std::unique_ptr<AudioVoice> voice;
        float scale = 1.0f;
        std::uint64_t startedAt = 0;
    };
    Slot& PickSlot();

    std::vector<Slot> slots_;
    std::deque<Shot> recent_;
    std::uint64_t played_ = 0;
    bool enabled_ = true;
    float volume_ = 1.0f;
};

}  // namespace platform
