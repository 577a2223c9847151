#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/core/log.h"
#include "player/ext/enum_names.h"
#include "static_data/server_static.h"

namespace Statics {

// Setting text by enumerated key for the key/value tables (rows with `key` and `value`).
// Built at the first lookup that finds it empty, it keeps the texts the rows held then: a
// later change of a row's value, or a second parse of the table, is not seen.
template <typename Row, typename Key>
class KeyValueLookup {
public:
    // The setting's text; "" (and "Not Contain : " with the key in the log) when no row has it.
    std::string Get(Key key) {
        if (generation_ != ServerStatic::Generation()) {
            map_.clear();
            generation_ = ServerStatic::Generation();
        }
        if (map_.empty())
            Build();
        if (const auto it = map_.find(key); it != map_.end())
            return it->second;
        platform::Log::Info("Not Contain : " + VelkUtil::EnumNames::NameOrNumber(key));
        return {};
    }

    // The rows changed under the lookup: it is built again at the next lookup.
    void Invalidate() { map_.clear(); }

private:
    void Build() {
        for (const int id : ServerStatic::GetKeys<Row>()) {
            const auto row = ServerStatic::Get<Row>(id);
            // A duplicate key is a data error; the first row wins.
            if (!map_.try_emplace(row->key, row->value).second)
                platform::Log::Error(VelkUtil::EnumNames::NameOrNumber(row->key) + " : " +
                                     row->value);
        }
    }

    std::unordered_map<Key, std::string> map_;
    std::uint64_t generation_ = ServerStatic::Generation();
};

}  // namespace Statics
