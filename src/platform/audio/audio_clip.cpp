/*
 * Derives a clip's name and length from its path and format, so "sound/sfx/get_coin.ogg" is named
 * "get_coin".
 */
#include "platform/audio/audio_clip.h"

#include <filesystem>
#include <utility>

namespace platform {

// The name is read from path_, since the parameter has been moved from; path_ must therefore stay
// declared before name_.
AudioClip::AudioClip(std::string path, AudioClipInfo info)
    : path_(std::move(path)), name_(std::filesystem::path(path_).stem().string()), info_(info) {}

double AudioClip::LengthSeconds() const {
    // A format left at its defaults has a rate of 0 and counts as having no length, which avoids
    // the division.
    if (info_.sampleRate <= 0)
        return 0.0;
    return static_cast<double>(info_.frames) / info_.sampleRate;
}

}  // namespace platform
