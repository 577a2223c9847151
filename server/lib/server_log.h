#pragma once

#include <functional>
#include <string_view>

namespace cloudserver {

// Where the server's lines go: the standalone program prints them, the game's embedded
// server passes them to the game's log. No line ever holds a token or a secret.
enum class ServerLogLevel { Info, Warning, Error };
using ServerLog = std::function<void(ServerLogLevel level, std::string_view line)>;

}  // namespace cloudserver
