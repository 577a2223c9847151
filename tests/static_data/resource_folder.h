#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/resources.h"

namespace morvale_test {

// A throw-away resources root with files written by the test; the previous root comes back
// when it goes.
class ResourceFolder {
public:
    ResourceFolder() : previousRoot_(platform::Resources::Root()) {
        static std::atomic<int> counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("morvale-static-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_);
        platform::Resources::SetRoot(root_.string());
    }
    ~ResourceFolder() {
        platform::Resources::SetRoot(previousRoot_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ResourceFolder(const ResourceFolder&) = delete;
    ResourceFolder& operator=(const ResourceFolder&) = delete;

    // `path` is relative to the root and carries its extension: "text/statics/versions.json".
    void Write(const std::string& path, const std::string& text) const {
        const auto file = root_ / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    void Remove(const std::string& path) const { std::filesystem::remove(root_ / path); }

private:
    std::string previousRoot_;
    std::filesystem::path root_;
};

}  // namespace morvale_test
