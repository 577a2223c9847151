#include "player/user_data.h"

#include <fmt/format.h>

#include "platform/core/atomic_file.h"
#include "platform/core/clock.h"
#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "player/date_time_text.h"
#include "player/ext/extension_method.h"
#include "player/ext/json_record.h"

namespace {

using VelkUtil::ExtensionMethod;

// Preference keys of earlier versions, one per imported field, with their own defaults.
struct IntImport {
    const char* key;
    std::int32_t UserData::*field;
    std::int32_t defaultValue;
};
struct TextImport {
    const char* key;
    std::string UserData::*field;
    const char* defaultValue;
};

constexpr IntImport kIntImports[] = {
    {"MV.DailyBonusCount", &UserData::daily_bonus_count, 0},
    {"MV.GiftCount", &UserData::gift_count, 1},
    {"MV.RewardAdsCount", &UserData::reward_ads_count, 0},
    {"MV.PurchasedCount", &UserData::purchased_count, 0},
    {"MV.Cash", &UserData::cash, 0},
    {"MV.GiftPoint", &UserData::gift_point, 0},
    {"MV.Item1", &UserData::item1, 0},
    {"MV.Item2", &UserData::item2, 0},
    {"MV.Item3", &UserData::item3, 0},
    {"MV.PlayCount", &UserData::play_count, 0},
    {"LRanking", &UserData::last_ranking, 0},
    {"MV.BreadCnt_1", &UserData::bread_cnt_1, 0},
    {"MV.BreadCnt_2", &UserData::bread_cnt_2, 0},
    {"MV.BreadCnt_3", &UserData::bread_cnt_3, 0},
    {"MV.BreadCnt_4", &UserData::bread_cnt_4, 0},
    {"MV.BreadCnt_5", &UserData::bread_cnt_5, 0},
    {"MV.BreadCnt_6", &UserData::bread_cnt_6, 0},
    {"MV.BreadCnt_7", &UserData::bread_cnt_7, 0},
    {"MV.BreadCnt_8", &UserData::bread_cnt_8, 0},
    {"MV.BreadLV_1", &UserData::bread_lv_1, 1},
    {"MV.BreadLV_2", &UserData::bread_lv_2, 1},
    {"MV.BreadLV_3", &UserData::bread_lv_3, 1},
    {"MV.BreadLV_4", &UserData::bread_lv_4, 1},
    {"MV.BreadLV_5", &UserData::bread_lv_5, 1},
    {"MV.BreadLV_6", &UserData::bread_lv_6, 1},
    {"MV.BreadLV_7", &UserData::bread_lv_7, 1},
    {"MV.BreadLV_8", &UserData::bread_lv_8, 1},
};

constexpr TextImport kTextImports[] = {
    {"MV.LastDailyBonusTime", &UserData::last_daily_bonus_time, ""},
    {"MV.UserName", &UserData::user_name, "null"},
    {"MV.LastShopAdsTime", &UserData::last_shop_ads_time, ""},
    {"MV.WEEKDAY", &UserData::last_saved_time, ""},
};

std::uint32_t Product(std::int32_t a, std::int32_t b) {
    return static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b);
}

// A new or imported record goes to disk at once; when it cannot, the caller keeps it dirty.
UserData::Loaded WrittenAtOnce(UserData record) {
    const bool written = record.SaveToLocal();
    return {std::move(record), !written};
}

}  // namespace

UserData UserData::CreateNew() {
    UserData data;
    const std::string now = VelkUtil::DateTimeText::Format(platform::Clock::Now());
    data.last_daily_bonus_time = now;
    data.user_name = std::string(NEW_USER_NAME);
    data.last_shop_ads_time = now;
    for (auto level : {&UserData::bread_lv_1, &UserData::bread_lv_2, &UserData::bread_lv_3,
                       &UserData::bread_lv_4, &UserData::bread_lv_5, &UserData::bread_lv_6,
                       &UserData::bread_lv_7, &UserData::bread_lv_8})
        data.*level = 1;
    data.check_data = data.GenerateCheckData();
    return data;
}

UserData UserData::ImportFromPrefs() {
    UserData data = CreateNew();
    for (const auto& import : kIntImports)
        data.*(import.field) = platform::Prefs::GetInt(import.key, import.defaultValue);
    for (const auto& import : kTextImports)
        data.*(import.field) = platform::Prefs::GetString(import.key, import.defaultValue);
    data.check_data = data.GenerateCheckData();
    return data;
}

std::int32_t UserData::GenerateCheckData() const {
    // Unsigned arithmetic wraps where signed overflow would be undefined.
    std::uint32_t sum = Product(cash, play_count);
    sum += Product(item1, CHECK_WEIGHT_ITEM1);
    sum += Product(item2, CHECK_WEIGHT_ITEM2);
    sum += Product(item3, CHECK_WEIGHT_ITEM3);
    sum += Product(bread_cnt_1, bread_lv_1);
    sum += Product(bread_cnt_2, bread_lv_2);
    sum += Product(bread_cnt_3, bread_lv_3);
    sum += Product(bread_cnt_4, bread_lv_4);
    return static_cast<std::int32_t>(sum);
}

std::string UserData::ToJson() const {
    return VelkUtil::JsonRecord::ToJson(*this);
}

std::string UserData::ToSaveText() const {
    UserData stamped = *this;
    stamped.check_data = GenerateCheckData();
    return ExtensionMethod::EncodeToBase64(stamped.ToJson());
}

std::optional<UserData> UserData::FromSaveText(std::string_view text) {
    const auto json = ExtensionMethod::DecodeFromBase64(text);
    if (!json)
        return std::nullopt;
    auto record = VelkUtil::JsonRecord::FromJson<UserData>(*json);
    if (!record || record->check_data != record->GenerateCheckData())
        return std::nullopt;
    return record;
}

std::string UserData::FilePath() {
    return platform::Folders::PersistentDataPath() + "/" +
           ExtensionMethod::EncodeToBase64(FILE_KEY);
}

UserData::Loaded UserData::LoadFromLocal() {
    const std::string path = FilePath();
    if (!platform::AtomicFile::Exists(path))
        return WrittenAtOnce(ImportFromPrefs());

    const auto text = platform::AtomicFile::Read(path);
    if (text) {
        if (auto record = FromSaveText(*text))
            return {std::move(*record), false};
        // Kept aside rather than only overwritten, so a damaged file can still be looked at.
        platform::AtomicFile::Write(path + ".bad", *text);
    }
    platform::Log::Warning(
        fmt::format("The save file {} did not load; a new record replaces it", path));
    return WrittenAtOnce(CreateNew());
}

bool UserData::SaveToLocal() {
    check_data = GenerateCheckData();
    return platform::AtomicFile::Write(FilePath(), ExtensionMethod::EncodeToBase64(ToJson()));
}
