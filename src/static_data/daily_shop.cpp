/*
 * Answers shop rows by id from one lazily filled, shared map.
 */
#include "static_data/daily_shop.h"

namespace Server::Static {

Statics::IdLookup<DailyShop> DailyShop::key_by_id;

std::shared_ptr<const DailyShop> DailyShop::Get(int inKey) {
    return key_by_id.Get(inKey);
}

}  // namespace Server::Static
