/*
 * Creates, loads, checks and saves the player record. Loading decodes the save file from Base64 to
 * JSON to fields, compares the check value with one worked out from those fields, and only then
 * clamps amounts and levels to their limits. Without a file the record comes from older
 * preferences; a file that fails gives way to a new record, and the flags in Loaded tell the
 * caller whether to save again and whether the file may be overwritten. The check value depends on
 * other fields, so whatever changes those must recompute it before the record is written.
 */
#include "player/user_data.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <utility>

#include "platform/core/atomic_file.h"
#include "platform/core/clock.h"
#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/rejected_file.h"
#include "player/date_time_text.h"
#include "player/ext/extension_method.h"
#include "player/ext/json_record.h"
#include "static_data/bread_level.h"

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

// A field without a row, such as best_score or the equip flags, keeps what CreateNew() gave it.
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

// These defaults replace the texts CreateNew() set: without "MV.UserName" the name becomes the
// text "null", and an absent date becomes empty.
constexpr TextImport kTextImports[] = {
    {"MV.LastDailyBonusTime", &UserData::last_daily_bonus_time, ""},
    {"MV.UserName", &UserData::user_name, "null"},
    {"MV.LastShopAdsTime", &UserData::last_shop_ads_time, ""},
    {"MV.WEEKDAY", &UserData::last_saved_time, ""},
};

struct NamedField {
    const char* name;
    std::int32_t UserData::*field;
};

// The amounts whose setters refuse a negative value.
constexpr NamedField kCounts[] = {
    {"cash", &UserData::cash},
    {"gift_point", &UserData::gift_point},
    {"item1", &UserData::item1},
    {"item2", &UserData::item2},
    {"item3", &UserData::item3},
    {"bread_cnt_1", &UserData::bread_cnt_1},
    {"bread_cnt_2", &UserData::bread_cnt_2},
    {"bread_cnt_3", &UserData::bread_cnt_3},
    {"bread_cnt_4", &UserData::bread_cnt_4},
    {"bread_cnt_5", &UserData::bread_cnt_5},
    {"bread_cnt_6", &UserData::bread_cnt_6},
    {"bread_cnt_7", &UserData::bread_cnt_7},
    {"bread_cnt_8", &UserData::bread_cnt_8},
};

constexpr NamedField kLevels[] = {
    {"bread_lv_1", &UserData::bread_lv_1}, {"bread_lv_2", &UserData::bread_lv_2},
    {"bread_lv_3", &UserData::bread_lv_3}, {"bread_lv_4", &UserData::bread_lv_4},
    {"bread_lv_5", &UserData::bread_lv_5}, {"bread_lv_6", &UserData::bread_lv_6},
    {"bread_lv_7", &UserData::bread_lv_7}, {"bread_lv_8", &UserData::bread_lv_8},
};

// Whether the record serializer can read `node` into a field of type T.
template <typename T>
bool Fits(const nlohmann::json& node) {
    if constexpr (std::is_same_v<T, bool>) {
        return node.is_boolean();
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        // Unsigned values go first because is_number_integer() is true for them too. Read as
        // int64, 18446744073709551615 would turn into -1 and pass the range test.
        if (node.is_number_unsigned())
            return std::in_range<std::int32_t>(node.get<std::uint64_t>());
        // A number with a fraction or exponent, such as 3.0, is held as floating point and does
        // not fit.
        return node.is_number_integer() && std::in_range<std::int32_t>(node.get<std::int64_t>());
    } else {
        // A record field of a new type stops the build here until it gets its own case.
        static_assert(std::is_same_v<T, std::string>);
        return node.is_string();
    }
}

std::string Shown(const nlohmann::json& node) {
    constexpr size_t kLongest = 40;
    // With the replace handler, dump() substitutes invalid UTF-8 instead of throwing.
    std::string text = node.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() <= kLongest)
        return text;
    // Cut between characters, so the log line stays valid UTF-8.
    size_t cut = kLongest;
    // text[cut] is the first byte to be dropped; while it is a continuation byte, the cut lies
    // inside a character. With a three-byte character at bytes 39 to 41, cut goes from 40 to 39
    // and the whole character is left out.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "...";
}

// Reads the members by name as the record serializer does; a member whose value does not fit
// its field reads as a missing one, and is noted.
void ReadMembers(const nlohmann::json& object, UserData& record, std::vector<std::string>& notes) {
    VelkUtil::ForEachField<UserData>([&](const auto& field) {
        using T = typename std::decay_t<decltype(field)>::Type;
        const auto it = object.find(std::string(field.name));
        if (it == object.end())
            return;
        if (Fits<T>(*it)) {
            VelkUtil::JsonRecord::FromValue(*it, record.*(field.member));
        } else {
            // The field has not been touched, so the right-hand side is the value it keeps: a cash
            // of "12" in quotes is noted as going to 0.
            notes.push_back(fmt::format("{} {} -> {}", field.name, Shown(*it),
                                        VelkUtil::JsonRecord::ToJson(record.*(field.member))));
        }
    });
}

void LogCorrections(std::string_view source, const std::vector<std::string>& notes) {
    if (!notes.empty())
        platform::Log::Warning(fmt::format("{} held values the game does not take; corrected: {}",
                                           source, fmt::join(notes, ", ")));
}

// A negative factor converts modulo 2^32, so the low 32 bits still match the signed product: -5 x
// 7 gives 4294967261, which is -35 once cast back.
std::uint32_t Product(std::int32_t a, std::int32_t b) {
    return static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b);
}

constexpr std::string_view kPlayingOnANewRecord =
    "playing on a new record, which is not written over the file during this run";

// A new or imported record goes to disk at once; when it cannot, the caller keeps it dirty.
UserData::Loaded WrittenAtOnce(UserData record) {
    // Saved in its own statement: inside the braces the move would be evaluated first, and an
    // emptied record would be written.
    const bool written = record.SaveToLocal();
    return {std::move(record), !written};
}

}  // namespace

UserData UserData::CreateNew() {
    UserData data;
    // One clock reading serves both dates, so they are equal in a new record.
    const std::string now = VelkUtil::DateTimeText::Format(platform::Clock::Now());
    data.last_daily_bonus_time = now;
    data.user_name = std::string(NEW_USER_NAME);
    data.last_shop_ads_time = now;
    // The members start at 0, which is below the lowest level ApplyRules() allows.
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
    // Clamping can change fields that the check value covers, so it comes before the
    // recomputation.
    LogCorrections("The preferences of an earlier version", data.ApplyRules());
    data.check_data = data.GenerateCheckData();
    return data;
}

std::vector<std::string> UserData::ApplyRules() {
    std::vector<std::string> notes;
    // Clamps one field into [low, high] and notes it only if the value moved; a level of 0 is
    // noted as "bread_lv_1 0 -> 1".
    const auto keep = [&](const NamedField& f, std::int32_t low, std::int32_t high) {
        std::int32_t& value = this->*(f.field);
        const std::int32_t kept = std::clamp(value, low, high);
        if (kept != value)
            notes.push_back(fmt::format("{} {} -> {}", f.name, value, kept));
        value = kept;
    };
    for (const auto& count : kCounts)
        keep(count, 0, std::numeric_limits<std::int32_t>::max());
    // std::clamp needs low <= high, so the highest level must be at least 1.
    const std::int32_t maxLevel = Server::Static::BreadLevel::MaxLevel();
    for (const auto& level : kLevels)
        keep(level, 1, maxLevel);
    return notes;
}

// With cash 100, play_count 3, two of item1 and four of bread 1 at level 2, the sum is 300 + 14 +
// 8 = 322. Changing the formula or a weight makes existing save files with a different sum fail
// the comparison in DecodeSaveText().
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
    // Stamps a copy, so this record's own check_data stays as it was.
    UserData stamped = *this;
    stamped.check_data = GenerateCheckData();
    return ExtensionMethod::EncodeToBase64(stamped.ToJson());
}

std::optional<UserData::Decoded> UserData::DecodeSaveText(std::string_view text) {
    const auto json = ExtensionMethod::DecodeFromBase64(text);
    if (!json)
        return std::nullopt;
    const auto root = nlohmann::json::parse(*json, nullptr, /*allow_exceptions=*/false);
    if (!root.is_object())
        return std::nullopt;
    Decoded decoded;
    ReadMembers(root, decoded.record, decoded.corrections);
    // Compared with the values as read, since the file was stamped with those. A member that was
    // missing or did not fit counts with its default here.
    if (decoded.record.check_data != decoded.record.GenerateCheckData())
        return std::nullopt;
    // A file with cash -5, play_count 2 and no other amounts carries -10 and passes above; cash
    // then becomes 0, and the check value has to follow.
    for (std::string& note : decoded.record.ApplyRules())
        decoded.corrections.push_back(std::move(note));
    decoded.record.check_data = decoded.record.GenerateCheckData();
    return decoded;
}

std::optional<UserData> UserData::FromSaveText(std::string_view text) {
    auto decoded = DecodeSaveText(text);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded->record);
}

std::string UserData::FilePath() {
    return platform::Folders::PersistentDataPath() + "/" +
           ExtensionMethod::EncodeToBase64(FILE_KEY);
}

UserData::Loaded UserData::LoadFromLocal() {
    using Status = platform::AtomicFile::ReadResult::Status;
    const std::string path = FilePath();
    const platform::AtomicFile::ReadResult file = platform::AtomicFile::ReadWhole(path);
    // Preferences are imported only when no file exists; the other failures below start from
    // CreateNew().
    if (file.status == Status::Missing)
        return WrittenAtOnce(ImportFromPrefs());
    if (file.status == Status::Unreadable) {
        platform::Log::Error(fmt::format("The save file {} cannot be read ({}); {}", path,
                                         file.error, kPlayingOnANewRecord));
        // Unsaved and keepFile are both set: the record is not on disk, and the file must stay as
        // it is.
        return {CreateNew(), true, true};
    }
    if (auto decoded = DecodeSaveText(file.bytes)) {
        LogCorrections("The save file " + path, decoded->corrections);
        // Corrections are not written here; they only mark the record unsaved, so the next save
        // carries them.
        return {std::move(decoded->record), !decoded->corrections.empty(), false};
    }
    // Kept aside before it is replaced, so a damaged file can still be looked at.
    const auto copy = platform::RejectedFile::Keep(path, file.bytes);
    // Without a copy, writing a new record would destroy the only data left, so this ends like an
    // unreadable file.
    if (!copy) {
        platform::Log::Error(
            fmt::format("The save file {} did not load and no copy of it could be kept; {}", path,
                        kPlayingOnANewRecord));
        return {CreateNew(), true, true};
    }
    platform::Log::Warning(
        fmt::format("The save file {} did not load; it is kept as {} and a new record replaces it",
                    path, *copy));
    // Reached only once the copy exists, because this write replaces the rejected file.
    return WrittenAtOnce(CreateNew());
}

bool UserData::SaveToLocal() {
    // Set before ToJson(), which writes check_data as it stands; a stale value would get the file
    // rejected at the next load.
    check_data = GenerateCheckData();
    return platform::AtomicFile::Write(FilePath(), ExtensionMethod::EncodeToBase64(ToJson()));
}
