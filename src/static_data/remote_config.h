#pragma once

#include <map>
#include <string>

#include "player/ext/enum_names.h"
#include "static_data/key_value_lookup.h"
#include "static_data/static_data.h"

namespace Statics {

// Remote switches. No loader key fills this table, so its lookups answer "" until rows are
// parsed into it; the remote configuration finds a row by an id equal to the key's number.
class RemoteConfig : public StaticData {
public:
    VELK_NAMED_ENUM(ID, (NONE, 0), (NATIVE_AD_ACTIVATE, 1), (MORE_STAGE_WIDTH_AD, 2),
                    (MIN_VERSION_AOS, 3), (MIN_VERSION_IOS, 4), (REDIRECT_URL_IOS, 5),
                    (REDIRECT_URL_AOS, 6), (MARKET_VERSION_AOS, 7), (MARKET_VERSION_IOS, 8),
                    (ENABLE_GOOGLE_PLAY, 9), (MAX, 10))

    ID key = ID::NONE;
    VELK_RECORD_DERIVED(RemoteConfig, StaticData, key)

    static std::string Get(ID inKey);
    // The remote configuration's values by key name: the rows of ids 1 to 9 take them (a
    // missing row is made), and lookups see the new texts at once.
    static void Apply(const std::map<std::string, std::string>& valuesByName);

private:
    static KeyValueLookup<RemoteConfig, ID> key_by_id;
};

}  // namespace Statics
