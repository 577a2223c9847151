#include "static_data/bread_level.h"

namespace Server::Static {

Statics::IdLookup<BreadLevel> BreadLevel::key_by_id;

std::shared_ptr<const BreadLevel> BreadLevel::Get(int inKey) {
    return key_by_id.Get(inKey);
}

}  // namespace Server::Static
