/*
 * Checks clip files without producing sound, and hands out voices that only remember whether they
 * were started.
 */
#include "platform/audio/null_audio_backend.h"

#include "platform/audio/clip_file.h"

namespace platform {
namespace {

class NullVoice final : public AudioVoice {
public:
    // The loop flag is ignored: even a one-shot clip stays "playing" until Halt. A null clip
    // leaves the voice idle.
    void Start(std::shared_ptr<const AudioClip> clip, bool) override { playing_ = clip != nullptr; }
    void Halt() override { playing_ = false; }
    void SetGain(float) override {}
    void SetPitch(float) override {}
    bool IsPlaying() const override { return playing_; }

private:
    bool playing_ = false;
};

}  // namespace

std::shared_ptr<AudioClip> NullAudioBackend::LoadClip(const std::string& path, std::string& error) {
    // Only the file's info is read, since no samples are needed.
    auto info = ClipFile::ReadInfo(path, error);
    if (!info)
        return nullptr;
    return std::make_shared<AudioClip>(path, *info);
}

std::unique_ptr<AudioVoice> NullAudioBackend::CreateVoice() {
    return std::make_unique<NullVoice>();
}

}  // namespace platform
