/*
 * Turns a snapshot into one JSON object, with the backend name at the top level and the music and
 * effects states nested below it.
 */
#include "platform/audio/audio_snapshot.h"

#include <nlohmann/json.hpp>

namespace platform {

nlohmann::json AudioSnapshot::ToJson() const {
    // nlohmann makes an object of a list only when each element is a pair starting with a string;
    // one entry of another shape would turn the whole list into an array.
    return nlohmann::json{
        {"backend", backend},
        {"music",
         {{"clip", music.clip},
          {"loop", music.loop},
          {"wantsToPlay", music.wantsToPlay},
          {"playing", music.playing},
          {"enabled", music.enabled},
          {"muted", music.muted},
          {"volume", music.volume},
          {"pitch", music.pitch}}},
        {"effects",
         {{"enabled", effects.enabled},
          {"volume", effects.volume},
          {"played", effects.played},
          {"active", effects.active},
          {"recent", effects.recent}}},
    };
}

}  // namespace platform
