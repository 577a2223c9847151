#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class DatabaseSnapshot;
}

namespace Server::Data {

// The three sponsor tiers, each a map of names to texts. Parsing adds and overwrites entries
// and never removes one.
class Sponsor {
public:
    // The last sponsor JSON that was parsed.
    static constexpr const char* PREF_KEY = "Server.Data.Sponsor";

    using Tier = std::map<std::string, std::string, std::less<>>;

    // Absent until the first parse.
    std::optional<Tier> gold;
    std::optional<Tier> silver;
    std::optional<Tier> bronze;

    // The members of the "gold", "silver" and "bronze" objects of `json`, each as its text.
    // False, changing nothing and storing nothing, when `json` is not a JSON object.
    bool Parse(std::string_view json);
    // The same from the tiers' child nodes; other children are skipped.
    bool Parse(const platform::DatabaseSnapshot& snapshot);
};

}  // namespace Server::Data
