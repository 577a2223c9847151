#pragma once

#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>

#include "static_data/server_static.h"

namespace Statics {

// Rows by id for the row tables. Built at the first lookup that finds it empty, it keeps the
// rows it was built from, also after a second parse of the table.
template <typename Row>
class IdLookup {
public:
    std::shared_ptr<const Row> Get(int id) {
        Build();
        const auto it = map_.find(id);
        return it != map_.end() ? it->second : nullptr;
    }

    // The row with the highest id not above `id`; null when every id is above it.
    std::shared_ptr<const Row> AtOrBelow(int id) {
        Build();
        const auto above = map_.upper_bound(id);
        return above != map_.begin() ? std::prev(above)->second : nullptr;
    }

    // The highest id; nothing when the table is empty.
    std::optional<int> HighestId() {
        Build();
        return map_.empty() ? std::nullopt : std::optional<int>(map_.rbegin()->first);
    }

private:
    void Build() {
        if (generation_ != ServerStatic::Generation()) {
            map_.clear();
            generation_ = ServerStatic::Generation();
        }
        if (map_.empty()) {
            for (const int key : ServerStatic::GetKeys<Row>())
                map_.try_emplace(key, ServerStatic::Get<Row>(key));
        }
    }

    // Ordered, so that the nearest lower id is one step away.
    std::map<int, std::shared_ptr<const Row>> map_;
    std::uint64_t generation_ = ServerStatic::Generation();
};

}  // namespace Statics
