#pragma once

#include <cstdint>
#include <string>

#include "player/ext/record_field.h"

namespace Statics {

// The fields every table row has. `value` is the setting text of the key/value tables.
class StaticData {
public:
    virtual ~StaticData() = default;

    // Runs right after the row has been decoded.
    virtual void ParseJson() {}

    std::int32_t id = 0;
    std::string value;
    VELK_RECORD(StaticData, id, value)
};

}  // namespace Statics
