/*
 * Reads sound files through libsndfile, either just their format or all their samples as 16-bit
 * PCM. Both ways start at Open, which rejects files without a usable channel count, rate or
 * length, so the code after it can multiply and divide by these. A failure gives an empty result
 * with the reason in `error`; success leaves `error` untouched.
 */
#include "platform/audio/clip_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace platform {
namespace {

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

SndfileHandle Open(const std::string& path, SF_INFO& info, std::string& error) {
    // libsndfile expects the format field to be zero when a file is opened for reading.
    info = SF_INFO{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        // There is no handle to ask after a failed open; with null, libsndfile gives the reason
        // for the last one.
        error = sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels < 1 || info.channels > 2) {
        error = "unsupported channel count " + std::to_string(info.channels);
        // The handle type takes over only at the final return, so each rejection closes the file
        // itself.
        sf_close(file);
        return nullptr;
    }
    if (info.frames <= 0 || info.samplerate <= 0) {
        error = "no audio frames";
        sf_close(file);
        return nullptr;
    }
    return SndfileHandle(file);
}

AudioClipInfo ToInfo(const SF_INFO& info) {
    return AudioClipInfo{info.channels, info.samplerate, static_cast<std::int64_t>(info.frames)};
}

// Maps -1..1 to -32767..32767: 0.5 becomes 16384 with the default rounding, and an overshoot of
// 1.2 becomes 32767.
std::int16_t ToPcm16(float sample) {
    // Lossy codecs overshoot full scale a little; wrapping around would be a loud click.
    float scaled = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
    return static_cast<std::int16_t>(std::lrint(scaled));
}

}  // namespace

std::optional<AudioClipInfo> ClipFile::ReadInfo(const std::string& path, std::string& error) {
    SF_INFO info;
    SndfileHandle file = Open(path, info, error);
    if (!file)
        return std::nullopt;
    return ToInfo(info);
}

std::optional<ClipFile::Pcm> ClipFile::Decode(const std::string& path, std::string& error) {
    SF_INFO info;
    SndfileHandle file = Open(path, info, error);
    if (!file)
        return std::nullopt;

    Pcm pcm;
    pcm.info = ToInfo(info);
    // Room for 4096 frames, which is 8192 floats in stereo. sf_readf_float counts in frames, so
    // its result is multiplied by the channels below.
    std::vector<float> buffer(static_cast<size_t>(4096 * info.channels));
    pcm.samples.reserve(static_cast<size_t>(info.frames * info.channels));
    for (;;) {
        sf_count_t got = sf_readf_float(file.get(), buffer.data(), 4096);
        if (got <= 0)
            break;
        for (sf_count_t i = 0; i < got * info.channels; ++i)
            pcm.samples.push_back(ToPcm16(buffer[static_cast<size_t>(i)]));
    }
    // A read gives 0 at the end of the file and on an error alike, so the two are told apart here;
    // after an error the samples decoded so far are dropped.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        error = sf_strerror(file.get());
        return std::nullopt;
    }
    // Some containers announce more frames than they hold; trust what was decoded.
    pcm.info.frames = static_cast<std::int64_t>(pcm.samples.size()) / info.channels;
    if (pcm.info.frames == 0) {
        error = "no audio frames";
        return std::nullopt;
    }
    return pcm;
}

}  // namespace platform
