#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace cloudserver {

// One player's entry of a ranking week, exactly as the game writes it:
// {"id":"","rank":0,"displayName":<name>,"score":<best of the week>}.
class RankingRecord {
public:
    static bool Valid(const nlohmann::json& value, std::int64_t maxScore, std::string& error);
};

}  // namespace cloudserver
