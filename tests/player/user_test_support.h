#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/folders.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/log_capture.h"
#include "platform/core/prefs.h"
#include "player/ext/extension_method.h"
#include "player/mv_user.h"
#include "player/player_folders.h"
#include "player/user_data.h"

namespace user_test {

using LogLines = platform::testing::LogCapture;

inline bool RunningAsRoot() {
    return ::geteuid() == 0;
}

// A process of its own for every test: empty data and cache folders, no preferences, no
// record loaded, and the wall clock pinned to Wednesday 12/16/2026 10:00:00.
class UserFixture : public platform::testing::SceneFixture {
public:
    UserFixture() { SetClock(2026, 12, 16, 10, 0, 0); }
    ~UserFixture() {
        platform::Clock::UseSystemClock();
        ::chmod(DataDir().c_str(), 0755);
    }
    UserFixture(const UserFixture&) = delete;
    UserFixture& operator=(const UserFixture&) = delete;

    static void SetClock(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        platform::Clock::Set(platform::Clock::FromCivil(y, mo, d, h, mi, s));
    }

    std::filesystem::path DataDir() const { return folders_.DataDir(); }
    std::string SavePath() const { return UserData::FilePath(); }

    bool SaveFileExists() const { return std::filesystem::is_regular_file(SavePath()); }
    std::string ReadSaveFile() const { return ReadFile(SavePath()); }
    void WriteSaveFile(std::string_view text) const {
        std::ofstream(SavePath(), std::ios::binary | std::ios::trunc) << text;
    }
    // A save file holding exactly this JSON, whatever its check value says.
    void WriteSaveJson(std::string_view json) const {
        WriteSaveFile(VelkUtil::ExtensionMethod::EncodeToBase64(json));
    }
    // The record the save file holds, or nothing when it does not load.
    std::optional<UserData> RecordOnDisk() const { return UserData::FromSaveText(ReadSaveFile()); }

    // As if the program started again: the record is read from the file.
    static void Restart() {
        MVUser::Reset();
        MVUser::Init();
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // Names of the entries of the data folder other than the preferences.
    std::vector<std::string> DataFolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(DataDir())) {
            if (entry.path().filename() != "prefs.json")
                names.push_back(entry.path().filename().string());
        }
        return names;
    }

private:
    PlayerFolders folders_{"user"};
};

// While it lives, no file of this process may grow beyond `bytes`: a write past that fails
// as it would on a full disk, also for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

}  // namespace user_test
