/*
 * Answers setting texts by enumerated key from one lazily built, shared map.
 */
#include "static_data/game_systems.h"

namespace Server::Static {

Statics::KeyValueLookup<GameSystems, GameSystems::ID> GameSystems::key_by_id;

std::string GameSystems::Get(ID inKey) {
    return key_by_id.Get(inKey);
}

}  // namespace Server::Static
