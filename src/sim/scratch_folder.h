#pragma once

#include <string>

namespace Sim {

// A data folder of the simulator's own, gone with the object. In memory where the machine has
// a memory file system: the game writes its record atomically, with a flush to disk each time.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Empty when no folder could be made.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace Sim
