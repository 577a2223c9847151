#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace platform {

// What the audio layer was asked to do and is doing, the same for every backend: the
// state dump's sound section and what tests assert on.
struct AudioSnapshot {
    struct Music {
        std::string clip;  // name of the current clip, "" when none
        bool loop = true;
        bool wantsToPlay = false;
        bool playing = false;
        bool enabled = true;
        bool muted = false;
        float volume = 1.0f;
        float pitch = 1.0f;
    };
    struct Effects {
        bool enabled = true;
        float volume = 1.0f;
        std::uint64_t played = 0;
        int active = 0;
        std::vector<std::string> recent;  // oldest first
    };

    std::string backend;
    Music music;
    Effects effects;

    nlohmann::json ToJson() const;
};

}  // namespace platform
