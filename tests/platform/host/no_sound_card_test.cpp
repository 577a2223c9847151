// A windowed start on a machine without a sound card: OpenAL Soft and ALSA say why they
// found no device, and the player's terminal shows only the game's one line about it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/core/log.h"
#include "platform/core/stderr_capture.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Runs in a process of its own: OpenAL Soft reads its settings once per process. A device
// name no machine has, so the start fails the same way where there is a sound card.
int StartWithoutSoundCard() {
    fs::path conf =
        fs::temp_directory_path() / ("morvale-no-sound-card-" + std::to_string(::getpid()));
    std::ofstream(conf) << "[general]\ndrivers = alsa\n[alsa]\ndevice = morvale_no_such_pcm\n";
    for (const char* name : {"ALSOFT_LOGFILE", "ALSOFT_LOGLEVEL", "ALSOFT_DRIVERS"})
        ::unsetenv(name);
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    Log::SetStderrLevel(LogType::Warning);
    std::vector<std::string> debug;
    Log::Subscribe([&](const LogLine& line) {
        if (line.type == LogType::Debug)
            debug.push_back(line.message);
    });
    testing::StderrCapture capture;
    bool null = AudioDevice::Create(false)->Snapshot().backend == "null";
    std::string shown = capture.Text();
    fs::remove(conf);

    auto logged = [&](const char* prefix, const char* text) {
        for (const auto& message : debug) {
            if (message.starts_with(prefix) && message.find(text) != std::string::npos)
                return true;
        }
        return false;
    };
    bool ok = true;
    auto check = [&](bool holds, const char* what) {
        if (!holds)
            std::fprintf(stderr, "FAILED: %s\n", what);
        ok = ok && holds;
    };
    auto debugLines = [&] {
        std::string all;
        for (const auto& message : debug)
            all += "\n  " + message;
        return all;
    };
    check(null, "sound is off");
    check(shown == "[warning] Audio: no sound device could be opened; sound is off\n",
          ("stderr shows one line, not:\n" + shown).c_str());
    check(logged("ALSA: ", "morvale_no_such_pcm"),
          ("ALSA's complaint is logged at debug level:" + debugLines()).c_str());
    check(logged("OpenAL: ", "morvale_no_such_pcm"), ("OpenAL's is too:" + debugLines()).c_str());
    return ok ? 0 : 1;
}

TEST(NoSoundCardDeathTest, TheLibrariesGoToTheLogAndStderrHasOneLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(StartWithoutSoundCard()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
