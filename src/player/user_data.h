#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "player/ext/record_field.h"

// The player's whole progress as one plain record; MVUser is the facade the game uses. The
// members start at 0, false and "" because that is what a key missing from a save file reads
// as; CreateNew() gives the defaults of a new player.
struct UserData {
    std::int32_t daily_bonus_count = 0;
    bool item1_equip = false;
    bool item2_equip = false;
    bool item3_equip = false;
    std::int32_t gift_count = 0;
    std::string last_daily_bonus_time;
    std::int32_t reward_ads_count = 0;
    std::string user_name;
    std::int32_t purchased_count = 0;
    std::string last_shop_ads_time;
    std::int32_t cash = 0;
    std::int32_t gift_point = 0;
    std::int32_t item1 = 0;
    std::int32_t item2 = 0;
    std::int32_t item3 = 0;
    std::int32_t play_count = 0;
    std::string last_saved_time;
    std::int32_t best_score = 0;
    std::int32_t last_ranking = 0;
    std::int32_t bread_cnt_1 = 0;
    std::int32_t bread_cnt_2 = 0;
    std::int32_t bread_cnt_3 = 0;
    std::int32_t bread_cnt_4 = 0;
    std::int32_t bread_cnt_5 = 0;
    std::int32_t bread_cnt_6 = 0;
    std::int32_t bread_cnt_7 = 0;
    std::int32_t bread_cnt_8 = 0;
    std::int32_t bread_lv_1 = 0;
    std::int32_t bread_lv_2 = 0;
    std::int32_t bread_lv_3 = 0;
    std::int32_t bread_lv_4 = 0;
    std::int32_t bread_lv_5 = 0;
    std::int32_t bread_lv_6 = 0;
    std::int32_t bread_lv_7 = 0;
    std::int32_t bread_lv_8 = 0;
    std::int32_t check_data = 0;
    VELK_RECORD(UserData, daily_bonus_count, item1_equip, item2_equip, item3_equip, gift_count,
                last_daily_bonus_time, reward_ads_count, user_name, purchased_count,
                last_shop_ads_time, cash, gift_point, item1, item2, item3, play_count,
                last_saved_time, best_score, last_ranking, bread_cnt_1, bread_cnt_2, bread_cnt_3,
                bread_cnt_4, bread_cnt_5, bread_cnt_6, bread_cnt_7, bread_cnt_8, bread_lv_1,
                bread_lv_2, bread_lv_3, bread_lv_4, bread_lv_5, bread_lv_6, bread_lv_7, bread_lv_8,
                check_data)

    // Weights of the item counts in the check value. Odd, so that a change of one count alone
    // always changes the 32-bit sum; distinct, so that moving counts between items does too.
    static constexpr std::int32_t CHECK_WEIGHT_ITEM1 = 7;
    static constexpr std::int32_t CHECK_WEIGHT_ITEM2 = 11;
    static constexpr std::int32_t CHECK_WEIGHT_ITEM3 = 13;

    static constexpr std::string_view NEW_USER_NAME = "비공개";
    // The save file is named after the Base64 of this text.
    static constexpr std::string_view FILE_KEY = "user_data";

    // A new player: both date texts are the current local time, bread levels are 1.
    static UserData CreateNew();
    // A new player whose progress comes from the per-field preferences of earlier versions,
    // each with its own default when absent.
    static UserData ImportFromPrefs();

    // Wrapping sum of cash x play count, the weighted item counts and count x level of breads
    // 1 to 4.
    std::int32_t GenerateCheckData() const;

    // The compact JSON of the record, check_data as it stands.
    std::string ToJson() const;
    // The file's content: Base64 (UTF-16 little-endian) of the JSON, with check_data set.
    std::string ToSaveText() const;
    // The record in a file's content, or nothing when the text is not Base64 of a JSON
    // object or its check value does not match.
    static std::optional<UserData> FromSaveText(std::string_view text);

    // <persistent data folder>/dQBzAGUAcgBfAGQAYQB0AGEA
    static std::string FilePath();

    struct Loaded;
    // The record of the save file; a new record when the file does not load (the rejected file
    // is kept beside it as ".bad"); the imported record when there is no file yet. A new or
    // imported record is written at once.
    static Loaded LoadFromLocal();
    // Sets check_data and replaces the save file whole. False (logged) when the write failed;
    // the old file is then untouched.
    bool SaveToLocal();

    bool operator==(const UserData&) const = default;
};

struct UserData::Loaded {
    UserData record;
    // A new or imported record that could not be written; the next save must try again.
    bool unsaved = false;
};
