/*
 * Keeps the diagnostics of ALSA and OpenAL Soft off the terminal by two routes. ALSA gets an error
 * handler, installed once per process, that logs each message as it comes. For OpenAL Soft the
 * constructor points the stderr descriptor at a temporary file, and the destructor restores it and
 * replays the file into the debug log.
 */
#include "platform/audio/audio_library_log.h"

#include <alsa/asoundlib.h>
#include <unistd.h>

#include <cstdarg>
#include <mutex>
#include <string>

#include "platform/core/log.h"

namespace platform {
namespace {

void AlsaError(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    // Longer messages are cut to 511 characters plus the terminator.
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    std::string message = "ALSA: " + std::string(file != nullptr ? file : "?") + ":" +
                          std::to_string(line) + ":(" + (function != nullptr ? function : "?") +
                          ") " + text;
    if (err != 0)
        message += std::string(": ") + snd_strerror(err);
    Log::Debug(message);
}

// Our own log's echo ("[warning] ...") from another thread may land in the capture too;
// it goes back to stderr as it was written.
bool IsOurLine(const std::string& line) {
    for (LogType type :
         {LogType::Debug, LogType::Log, LogType::Warning, LogType::Error, LogType::Exception}) {
        if (line.starts_with("[" + std::string(Log::TypeName(type)) + "] "))
            return true;
    }
    return false;
}

}  // namespace

AudioLibraryLog::AudioLibraryLog() {
    static std::once_flag once;
    // The handler outlives this object, so it has to be a free function that uses none of its
    // state.
    std::call_once(once, [] { snd_lib_error_set_handler(&AlsaError); });
    // OpenAL Soft writes unbuffered to stderr; its log file would be buffered until exit.
    std::fflush(stderr);
    capture_ = std::tmpfile();
    // When the temporary file or the duplicate cannot be had, this stays -1 and stderr is left
    // alone here and in the destructor.
    savedStderr_ = capture_ != nullptr ? ::dup(STDERR_FILENO) : -1;
    if (savedStderr_ >= 0)
        ::dup2(::fileno(capture_), STDERR_FILENO);
}

AudioLibraryLog::~AudioLibraryLog() {
    if (savedStderr_ >= 0) {
        // Flushed while the capture is still in place, so buffered text ends up there and not on
        // the terminal.
        std::fflush(stderr);
        ::dup2(savedStderr_, STDERR_FILENO);
        ::close(savedStderr_);
        // Reading starts only after stderr is restored; otherwise the lines written back below
        // would land in the very file being read.
        std::rewind(capture_);
        char buffer[1024];
        while (std::fgets(buffer, sizeof buffer, capture_) != nullptr) {
            std::string line(buffer);
            if (IsOurLine(line)) {
                std::fputs(line.c_str(), stderr);
                continue;
            }
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            if (!line.empty())
                Log::Debug("OpenAL: " + line);
        }
    }
    if (capture_ != nullptr)
        std::fclose(capture_);
}

}  // namespace platform
