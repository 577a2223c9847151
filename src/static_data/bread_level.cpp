/*
 * Answers lookups by bread level from one shared table of rows.
 */
#include "static_data/bread_level.h"

#include "static_data/shipped_defaults.h"

namespace Server::Static {

Statics::IdLookup<BreadLevel> BreadLevel::key_by_id;

std::shared_ptr<const BreadLevel> BreadLevel::Get(int inKey) {
    return key_by_id.Get(inKey);
}

std::shared_ptr<const BreadLevel> BreadLevel::GetAtOrBelow(int level) {
    return key_by_id.AtOrBelow(level);
}

int BreadLevel::MaxLevel() {
    // An empty table has no highest id, so the shipped figure stands in until rows are loaded.
    return key_by_id.HighestId().value_or(ShippedDefaults::MaxBreadLevel());
}

}  // namespace Server::Static
