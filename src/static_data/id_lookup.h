#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "static_data/server_static.h"

namespace Statics {

// Rows by id for the row tables. Built at the first lookup that finds it empty, it keeps the
// rows it was built from, also after a second parse of the table.
template <typename Row>
class IdLookup {
public:
    std::shared_ptr<const Row> Get(int id) {
        if (generation_ != ServerStatic::Generation()) {
            map_.clear();
            generation_ = ServerStatic::Generation();
        }
        if (map_.empty()) {
            for (const int key : ServerStatic::GetKeys<Row>())
                map_.try_emplace(key, ServerStatic::Get<Row>(key));
        }
        const auto it = map_.find(id);
        return it != map_.end() ? it->second : nullptr;
    }

private:
    std::unordered_map<int, std::shared_ptr<const Row>> map_;
    std::uint64_t generation_ = ServerStatic::Generation();
};

}  // namespace Statics
