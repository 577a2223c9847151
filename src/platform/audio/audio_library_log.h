#pragma once

#include <cstdio>

namespace platform {

// OpenAL Soft and ALSA write their diagnostics to stderr, where a player starting the game
// from a terminal sees a screenful about a missing sound card. While one of these lives,
// what they write goes to the log at debug level instead. ALSA's messages take that road
// for the rest of the run; OpenAL Soft's only inside the scope, around the calls that open
// and close the device.
class AudioLibraryLog {
public:
    AudioLibraryLog();
    ~AudioLibraryLog();
    AudioLibraryLog(const AudioLibraryLog&) = delete;
    AudioLibraryLog& operator=(const AudioLibraryLog&) = delete;

private:
    std::FILE* capture_ = nullptr;
    int savedStderr_ = -1;
};

}  // namespace platform
