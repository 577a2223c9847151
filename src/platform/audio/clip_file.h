#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace platform {

// Reading sound files through libsndfile (WAV, OGG Vorbis, FLAC). Only mono and stereo
// files with at least one frame are accepted; anything else is reported in `error`.
class ClipFile {
public:
    struct Pcm {
        AudioClipInfo info;
        std::vector<std::int16_t> samples;  // interleaved, info.frames * info.channels
    };

    // Reads the header only: enough to know the clip exists and how long it is.
    static std::optional<AudioClipInfo> ReadInfo(const std::string& path, std::string& error);
    static std::optional<Pcm> Decode(const std::string& path, std::string& error);
};

}  // namespace platform
