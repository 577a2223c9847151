#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

namespace platform::testing {

// A folder of its own under the system's temporary folder, new for each instance and removed
// with it, so no test sees another's files.
class TempFolder {
public:
    explicit TempFolder(const std::string& tag) {
        static std::atomic<int> counter = 0;
        path_ =
            std::filesystem::temp_directory_path() /
            ("morvale-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string Sub(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace platform::testing
