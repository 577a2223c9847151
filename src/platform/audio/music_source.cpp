/*
 * Keeps what the game asked of the music channel apart from what the voice is doing, so a request
 * made while disabled survives. Play, Restart and re-enabling all go through StartVoice, the one
 * place that checks for an enabled channel and a clip. Volume and mute meet in ApplyGain.
 */
#include "platform/audio/music_source.h"

#include <algorithm>
#include <utility>

namespace platform {

MusicSource::MusicSource(std::unique_ptr<AudioVoice> voice) : voice_(std::move(voice)) {
    ApplyGain();
    voice_->SetPitch(pitch_);
}

void MusicSource::Play(std::shared_ptr<const AudioClip> clip, bool loop) {
    if (!clip) {
        Clear();
        return;
    }
    clip_ = std::move(clip);
    loop_ = loop;
    wantsToPlay_ = true;
    StartVoice();
}

void MusicSource::Restart() {
    if (!clip_)
        return;
    wantsToPlay_ = true;
    StartVoice();
}

void MusicSource::Stop() {
    wantsToPlay_ = false;
    voice_->Halt();
}

void MusicSource::Clear() {
    Stop();
    clip_.reset();
}

void MusicSource::SetVolume(float volume) {
    // NaN fails the comparison and so lands on 0; 1.7 becomes 1.
    volume_ = volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f;
    ApplyGain();
}

void MusicSource::SetPitch(float pitch) {
    pitch_ = pitch == pitch ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
    voice_->SetPitch(pitch_);
}

void MusicSource::SetMuted(bool muted) {
    muted_ = muted;
    ApplyGain();
}

void MusicSource::SetEnabled(bool enabled) {
    // Without this, enabling twice would restart a running clip from its beginning.
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (!enabled_)
        voice_->Halt();
    else if (wantsToPlay_)
        StartVoice();
}

bool MusicSource::IsPlaying() const {
    return enabled_ && voice_->IsPlaying();
}

void MusicSource::ApplyGain() {
    voice_->SetGain(muted_ ? 0.0f : volume_);
}

void MusicSource::StartVoice() {
    if (enabled_ && clip_)
        voice_->Start(clip_, loop_);
}

}  // namespace platform
