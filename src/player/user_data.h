#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    struct Decoded;
    // The record in a file's content as it loads, or nothing when the text is not Base64 of a
    // JSON object or its check value does not match. Values the setters would refuse are
    // corrected after the check (ApplyRules), and check_data is then set to fit them.
    static std::optional<Decoded> DecodeSaveText(std::string_view text);
    // DecodeSaveText's record alone.
    static std::optional<UserData> FromSaveText(std::string_view text);

    // What the setters allow, applied to a record read from a file or imported: a negative
    // coin, gift point, item or card count becomes 0, a level is kept from 1 to the highest
    // bread level. One note ("cash -5 -> 0") per change.
    std::vector<std::string> ApplyRules();

    // <persistent data folder>/dQBzAGUAcgBfAGQAYQB0AGEA
    static std::string FilePath();

    struct Loaded;
    // The record of the save file. A file that was read and rejected is kept as a copy
    // (RejectedFile) and replaced by a new record written at once; a file that is there but
    // cannot be read is left alone, and the run goes on with a new record that must not be
    // written over it. Without a file, the record imported from older preferences, written
    // at once.
    static Loaded LoadFromLocal();
    // Sets check_data and replaces the save file whole. False (logged) when the write failed;
    // the old file is then untouched.
    bool SaveToLocal();

    bool operator==(const UserData&) const = default;
};

struct UserData::Decoded {
    UserData record;
    // What was corrected: values the setters would refuse, numbers out of range, values of
    // the wrong type (read as a missing key would be).
    std::vector<std::string> corrections;
};

struct UserData::Loaded {
    UserData record;
    // The record is not what the file holds: a new or imported record that could not be
    // written, or values corrected on reading. The next save writes it.
    bool unsaved = false;
    // The file is there but could not be read, or no copy of it could be kept: nothing may
    // be written over it during this run (a later start reads it again).
    bool keepFile = false;
};
