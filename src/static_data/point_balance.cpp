/*
 * Answers gift box rows by box number from one lazily filled, shared map.
 */
#include "static_data/point_balance.h"

namespace Server::Static {

Statics::IdLookup<PointBalance> PointBalance::key_by_id;

std::shared_ptr<const PointBalance> PointBalance::Get(int inKey) {
    return key_by_id.Get(inKey);
}

}  // namespace Server::Static
