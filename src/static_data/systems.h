#pragma once

#include <string>
#include <string_view>

#include "player/ext/enum_names.h"
#include "static_data/key_value_lookup.h"
#include "static_data/static_data.h"

namespace Statics {

// Platform settings: store links, advertising unit ids, the support address.
class Systems : public StaticData {
public:
    static constexpr std::string_view TABLE_KEY = "systems";

    VELK_NAMED_ENUM(ID, (NONE, 0), (MIN_VERSION_AOS, 1), (MIN_VERSION_IOS, 2),
                    (MARKET_VERSION_AOS, 3), (MARKET_VERSION_IOS, 4), (MARKET_URL_AOS, 5),
                    (MARKET_URL_IOS, 6), (AD_ID_STAGE_CLEAR_AOS, 7), (AD_ID_BANNER_AOS, 8),
                    (AD_ID_REWARD_AOS, 9), (AD_ID_STAGE_CLEAR_IOS, 10), (AD_ID_BANNER_IOS, 11),
                    (AD_ID_REWARD_IOS, 12), (HELP_TO, 13), (MEDIATION_SDK_KEY, 15), (AD_REWARD, 16),
                    (INIT_CASH, 17), (CLOUD_URL, 18), (MAX, 19))

    ID key = ID::NONE;
    VELK_RECORD_DERIVED(Systems, StaticData, key)

    // The setting's text, or "" when the table lacks it.
    static std::string Get(ID inKey);

private:
    static KeyValueLookup<Systems, ID> key_by_id;
};

}  // namespace Statics
