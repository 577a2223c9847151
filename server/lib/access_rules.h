#pragma once

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/lib/db_path.h"
#include "server/lib/storage.h"

namespace cloudserver {

// Who may read and write which node. Names and scores are public; a signed-in player owns
// its node under "users" and its entry in a current ranking week; the remote
// configuration is for signed-in players to read; nothing else is reachable.
class AccessRules {
public:
    struct Decision {
        int status = 200;  // 401 for a path the user may not touch, 400 for a bad value
        std::string error;
        // Writes under a player's own node are bounded in size.
        std::optional<Storage::Quota> quota;

        bool allowed() const { return status == 200; }
    };

    explicit AccessRules(std::int64_t maxScore) : maxScore_(maxScore) {}

    Decision CanRead(const DbPath& path, const std::optional<std::string>& uid) const;
    Decision CanWrite(const DbPath& path, const std::optional<std::string>& uid,
                      std::chrono::system_clock::time_point now) const;
    // The value of an allowed write, as the client sent it (null for a removal).
    Decision CheckValue(const DbPath& path, const nlohmann::json& value) const;

private:
    std::int64_t maxScore_;
};

}  // namespace cloudserver
