#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The bounds the cloud database keeps, shared by the game's client and the server, so a
// name the game lets a player type is one the server accepts.
struct CloudLimits {
    // Code points of a ranking display name.
    static constexpr int MAX_NAME_LENGTH = 32;
    // Levels of a stored value counted from the root: the path's keys plus the value's own
    // nesting.
    static constexpr std::size_t MAX_DEPTH = 32;
    // Bytes of one key (UTF-8).
    static constexpr std::size_t MAX_KEY_BYTES = 256;
    // Bytes of one request body.
    static constexpr std::size_t MAX_BODY_BYTES = 64 * 1024;
    // Bytes a player's own node may hold in all (its stored paths and values).
    static constexpr std::size_t MAX_USER_NODE_BYTES = 64 * 1024;
    // The highest weekly score a ranking entry may carry.
    static constexpr std::int64_t MAX_SCORE = 2147483647;
};

}  // namespace platform
