/*
 * Plays one-shot effects over a fixed pool of voices. PlayOneShot takes a slot from PickSlot,
 * stamps it with the running play count and starts the clip there. Each slot keeps its shot's own
 * scale, so that SetVolume can work out the gain of effects already sounding.
 */
#include "platform/audio/effects_channel.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

float ClampUnit(float value) {
    // NaN fails the comparison and so becomes 0; std::clamp would let it through.
    return value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
}

}  // namespace

EffectsChannel::EffectsChannel(std::vector<std::unique_ptr<AudioVoice>> voices) {
    for (auto& voice : voices)
        slots_.push_back(Slot{std::move(voice)});
}

bool EffectsChannel::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!enabled_ || !clip || slots_.empty())
        return false;
    Slot& slot = PickSlot();
    slot.scale = ClampUnit(volumeScale);
    slot.startedAt = ++played_;
    // Set before the start, so the clip does not begin at the gain of the slot's previous effect.
    slot.voice->SetGain(volume_ * slot.scale);
    slot.voice->Start(clip, false);

    recent_.push_back(Shot{clip->Name(), slot.scale});
    if (recent_.size() > kRecentShots)
        recent_.pop_front();
    return true;
}

void EffectsChannel::StopAll() {
    for (auto& slot : slots_)
        slot.voice->Halt();
}

void EffectsChannel::SetVolume(float volume) {
    volume_ = ClampUnit(volume);
    for (auto& slot : slots_)
        slot.voice->SetGain(volume_ * slot.scale);
}

void EffectsChannel::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled_)
        StopAll();
}

size_t EffectsChannel::ActiveVoices() const {
    return static_cast<size_t>(std::count_if(slots_.begin(), slots_.end(),
                                             [](const Slot& s) { return s.voice->IsPlaying(); }));
}

// The first idle slot wins; if all are busy, the lowest stamp does: with 9, 7 and 8 the slot
// stamped 7 is cut off. Needs at least one slot, which PlayOneShot checks beforehand.
EffectsChannel::Slot& EffectsChannel::PickSlot() {
    Slot* oldest = &slots_.front();
    for (auto& slot : slots_) {
        if (!slot.voice->IsPlaying())
            return slot;
        if (slot.startedAt < oldest->startedAt)
            oldest = &slot;
    }
    return *oldest;
}

}  // namespace platform
