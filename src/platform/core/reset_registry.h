#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Every process-wide static that a test or a second start-up must find fresh registers its
// reset here, next to the static itself. ResetAll runs them by stage: background workers
// stop first (so none calls into what the later stages reset), then the scene (its
// objects' destroy hooks may still touch the other statics), then the game's records,
// then the platform's services.
class ResetRegistry {
public:
    enum class Stage { Workers = 0, Scene = 1, Game = 2, Platform = 3 };

    // Returns true, so a registration can initialise a file-local constant.
    static bool Add(Stage stage, std::string name, std::function<void()> reset);
    static void ResetAll();
    // The registered names, in the order ResetAll runs them.
    static std::vector<std::string> Names();
};

}  // namespace platform
