/*
 * Keeps the by-key index of the platform settings and answers lookups from it.
 */
#include "static_data/systems.h"

namespace Statics {

KeyValueLookup<Systems, Systems::ID> Systems::key_by_id;

std::string Systems::Get(ID inKey) {
    return key_by_id.Get(inKey);
}

}  // namespace Statics
