#include "static_data/remote_config.h"

namespace Statics {

KeyValueLookup<RemoteConfig, RemoteConfig::ID> RemoteConfig::key_by_id;

std::string RemoteConfig::Get(ID inKey) {
    return key_by_id.Get(inKey);
}

}  // namespace Statics
