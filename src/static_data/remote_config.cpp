#include "static_data/remote_config.h"

#include <nlohmann/json.hpp>

#include "static_data/server_static.h"

namespace Statics {

KeyValueLookup<RemoteConfig, RemoteConfig::ID> RemoteConfig::key_by_id;

std::string RemoteConfig::Get(ID inKey) {
    return key_by_id.Get(inKey);
}

void RemoteConfig::Apply(const std::map<std::string, std::string>& valuesByName) {
    // The registry's rows are replaced through a parse of the whole table: the rows it held
    // keep their places, and ids 1 to 9 take the new values.
    nlohmann::json rows = nlohmann::json::array();
    std::map<int, std::size_t> at;
    for (const int id : ServerStatic::GetKeys<RemoteConfig>()) {
        const auto row = ServerStatic::Get<RemoteConfig>(id);
        at[id] = rows.size();
        rows.push_back({{"id", id}, {"key", static_cast<int>(row->key)}, {"value", row->value}});
    }
    for (int n = 1; n < static_cast<int>(ID::MAX); ++n) {
        const auto found = valuesByName.find(VelkUtil::EnumNames::NameOrNumber(static_cast<ID>(n)));
        if (found == valuesByName.end())
            continue;
        if (!at.count(n)) {
            at[n] = rows.size();
            rows.push_back({{"id", n}, {"key", n}, {"value", ""}});
        }
        rows[at[n]]["value"] = found->second;
    }
    ServerStatic::Parse<RemoteConfig>(rows.dump());
    key_by_id.Invalidate();
}

}  // namespace Statics
