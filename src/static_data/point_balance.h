#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "static_data/id_lookup.h"
#include "static_data/static_data.h"

namespace Server::Static {

// One row per gift box, filed under the box number: the gift points that the box requires.
class PointBalance : public Statics::StaticData {
public:
    static constexpr std::string_view TABLE_KEY = "point_balance";

    std::int32_t point = 0;
    VELK_RECORD_DERIVED(PointBalance, Statics::StaticData, point)

    static std::shared_ptr<const PointBalance> Get(int inKey);

private:
    static Statics::IdLookup<PointBalance> key_by_id;
};

}  // namespace Server::Static
