#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The format of a decoded clip: interleaved 16-bit frames, mono or stereo.
struct AudioClipInfo {
    int channels = 0;
    int sampleRate = 0;
    std::int64_t frames = 0;
};

// A sound loaded from a file. Backends derive from it to keep their own handle (an OpenAL
// buffer); the null backend keeps only the format, so it answers the same questions.
class AudioClip {
public:
    AudioClip(std::string path, AudioClipInfo info);
    virtual ~AudioClip() = default;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The file name without folder and extension: the id the game asks for.
    const std::string& Name() const { return name_; }
    const std::string& Path() const { return path_; }
    const AudioClipInfo& Info() const { return info_; }
    double LengthSeconds() const;

private:
    std::string path_;
    std::string name_;
    AudioClipInfo info_;
};

}  // namespace platform
