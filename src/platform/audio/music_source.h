#pragma once

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_voice.h"

namespace platform {

// The one music channel: a clip, usually looping, with volume, pitch, a mute flag and an
// enabled flag.
//
// Enabled is the persisted music switch. Disabling stops the sound at once; the clip and
// the wish to play it are kept, so Play() while disabled only records the request. Enabling
// again starts the current clip from its first frame when it had been asked to play and was
// not stopped since: the switch alone brings the music back, without a new Play().
//
// Muted is the lighter flag: the clip keeps running, silently, and unmuting is heard at
// once from wherever it has got to.
class MusicSource {
public:
    static constexpr float kMinPitch = 0.25f;
    static constexpr float kMaxPitch = 4.0f;

    explicit MusicSource(std::unique_ptr<AudioVoice> voice);

    // Puts `clip` on the channel and starts it from the beginning (a null clip clears).
    void Play(std::shared_ptr<const AudioClip> clip, bool loop = true);
    // Starts the current clip again from its beginning; nothing without a clip.
    void Restart();
    // Stops the sound and keeps the clip; enabling later does not start it.
    void Stop();
    // Stops and drops the clip.
    void Clear();

    // 0 to 1; out-of-range values are clamped, NaN counts as 0.
    void SetVolume(float volume);
    float Volume() const { return volume_; }
    // Speed and pitch together (1.2 plays 20 % faster and about three semitones higher), clamped to
    // [kMinPitch, kMaxPitch]; NaN counts as 1.
    void SetPitch(float pitch);
    float Pitch() const { return pitch_; }
    void SetMuted(bool muted);
    bool IsMuted() const { return muted_; }
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }

    // True while the clip is actually running (a muted clip runs; a disabled one does not).
    bool IsPlaying() const;
    // True from Play/Restart until Stop/Clear, whether or not it can be heard.
    bool WantsToPlay() const { return wantsToPlay_; }
    const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
    bool Loops() const { return loop_; }

private:
    void ApplyGain();
    void StartVoice();

    std::unique_ptr<AudioVoice> voice_;
    std::shared_ptr<const AudioClip> clip_;
    bool loop_ = true;
    bool wantsToPlay_ = false;
    bool enabled_ = true;
    bool muted_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
};

}  // namespace platform
