/*
 * Declares the row type of the settings table: each row pairs an enumerated key with the text in
 * the inherited value field. Get reads through one lookup shared by all callers, so code asks by
 * setting and does not need the row's id.
 */
#pragma once

#include <string>
#include <string_view>

#include "player/ext/enum_names.h"
#include "static_data/key_value_lookup.h"
#include "static_data/static_data.h"

namespace Server::Static {

// Balance settings: prices, gift box ranges, the continue cost. Numbers are read from the
// text with ExtensionMethod::IntValue.
class GameSystems : public Statics::StaticData {
public:
    static constexpr std::string_view TABLE_KEY = "game_systems";

    // The numbers are explicit and jump, as from 3 to 9, so adding one to a key may not give
    // another key.
    VELK_NAMED_ENUM(ID, (NONE, 0), (AD_START_PLAY_CNT, 1), (AD_STAGE_CLEAR_PROBABILITY, 2),
                    (RATE_US_STAGE_INTERVAL, 3), (SHOP_AD_GET_COIN_0, 9), (ITEM_1_COST, 15),
                    (ITEM_2_COST, 16), (ITEM_3_COST, 17), (POINT_GIFT_REQUIRE, 18),
                    (POINT_GIFT_BREAD_MIN, 19), (POINT_GIFT_BREAD_MAX, 20),
                    (POINT_GIFT_COIN_MIN, 21), (POINT_GIFT_COIN_MAX, 22), (CONTINUE_COST, 23),
                    (MAX, 24))

    ID key = ID::NONE;
    VELK_RECORD_DERIVED(GameSystems, Statics::StaticData, key)

    static std::string Get(ID inKey);

private:
    static Statics::KeyValueLookup<GameSystems, ID> key_by_id;
};

}  // namespace Server::Static
