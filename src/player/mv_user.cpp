/*
 * Keeps one player record in memory and lets the game read and change it through static
 * properties. Init() takes the record and its flags from UserData::LoadFromLocal, and a property
 * used earlier gets there through Data(). Setters change the record in memory and raise _dirty;
 * Save() is what writes it out. Three date-times are mirrored beside their stored texts, and the
 * one behind BestScore drives the weekly reset, so reading the best score can itself change the
 * record.
 */
#include "player/mv_user.h"

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <nlohmann/json.hpp>

#include "app/mv_sound_manager.h"
#include "platform/automation/automation_registry.h"
#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "player/ext/json_record.h"
#include "player/top_hud_entry.h"

namespace {

using Field = std::int32_t UserData::*;

// Entry i belongs to bread i + 1, so the order here must follow the numbers in the field names.
constexpr std::array<Field, 8> kBreadCnt = {
    &UserData::bread_cnt_1, &UserData::bread_cnt_2, &UserData::bread_cnt_3, &UserData::bread_cnt_4,
    &UserData::bread_cnt_5, &UserData::bread_cnt_6, &UserData::bread_cnt_7, &UserData::bread_cnt_8,
};
constexpr std::array<Field, 8> kBreadLv = {
    &UserData::bread_lv_1, &UserData::bread_lv_2, &UserData::bread_lv_3, &UserData::bread_lv_4,
    &UserData::bread_lv_5, &UserData::bread_lv_6, &UserData::bread_lv_7, &UserData::bread_lv_8,
};

// Returns a pointer into the record itself, so callers can read or write through it. Bread 3 picks
// entry 2; 0 or 9 logs a warning and gives null, which each caller has to test.
std::int32_t* BreadField(UserData& data, const std::array<Field, 8>& fields, int bread) {
    if (bread < 1 || bread > static_cast<int>(fields.size())) {
        platform::Log::Warning(fmt::format("MVUser: there is no bread {}", bread));
        return nullptr;
    }
    return &(data.*fields[static_cast<size_t>(bread - 1)]);
}

// Only the side effect of Add matters: it hands Reset to the registry during static
// initialisation.
[[maybe_unused]] const bool registered =
    platform::ResetRegistry::Add(platform::ResetRegistry::Stage::Game, "MVUser", &MVUser::Reset);

}  // namespace

void MVUser::Init() {
    // A repeated call must not reload, or changes not yet saved would be lost.
    if (_data)
        return;
    UserData::Loaded loaded = UserData::LoadFromLocal();
    _data = std::move(loaded.record);
    // A record can need saving as soon as it is loaded, so the loader decides the starting value.
    _dirty = loaded.unsaved;
    _keepFile = loaded.keepFile;
    platform::AutomationRegistry::RegisterDump("user", &MVUser::Dump);
}

bool MVUser::Save() {
    if (!_data || !_dirty)
        return true;
    // The file could not be read at start-up: it may still hold the player's progress.
    if (_keepFile)
        return false;
    if (!_data->SaveToLocal()) {
        platform::Log::Warning("MVUser: the record stays unsaved; the next save tries again");
        return false;
    }
    _dirty = false;
    return true;
}

// Drops unsaved changes without writing them. _lastSavedTime has to go back to MinValue with the
// record, because BestScore() takes that value as the sign to read the stamp of the next record.
void MVUser::Reset() {
    _data.reset();
    _dirty = false;
    _keepFile = false;
    _lastDailyBonusTime = VelkUtil::DateTimeText::MinValue();
    _lastShopAdsTime = VelkUtil::DateTimeText::MinValue();
    _lastSavedTime = VelkUtil::DateTimeText::MinValue();
    Item1_Equip = false;
    Item2_Equip = false;
    Item3_Equip = false;
}

UserData& MVUser::Data() {
    if (!_data)
        Init();
    return *_data;
}

nlohmann::json MVUser::Dump() {
    // Looks at _data directly instead of calling Data(), so taking a dump does not load the
    // record.
    if (!_data)
        return nlohmann::json::object();
    nlohmann::json dump = VelkUtil::JsonRecord::ToValue(*_data);
    // The equip flags live outside the record, so ToValue does not include them.
    dump["Item1_Equip"] = Item1_Equip;
    dump["Item2_Equip"] = Item2_Equip;
    dump["Item3_Equip"] = Item3_Equip;
    return dump;
}

platform::LocalTime MVUser::GetWeekStartDay() {
    using namespace std::chrono;
    const local_days today = floor<days>(platform::Clock::Now());
    // c_encoding() counts from Sunday as 0, so a Wednesday goes back 3 days and a Sunday stays
    // where it is.
    return platform::LocalTime{today - days{weekday{today}.c_encoding()}};
}

std::int32_t MVUser::DailyBonusCount() {
    return Data().daily_bonus_count;
}

void MVUser::DailyBonusCount(std::int32_t value) {
    // The time moves on every call, also when the count is set to 0.
    LastDailyBonusTime(platform::Clock::Now());
    Data().daily_bonus_count = value;
    _dirty = true;
}

platform::LocalTime MVUser::LastDailyBonusTime() {
    // Parsed from the record on each read; the mirror is only overwritten here, never consulted.
    _lastDailyBonusTime = VelkUtil::DateTimeText::Parse(Data().last_daily_bonus_time);
    return _lastDailyBonusTime;
}

void MVUser::LastDailyBonusTime(platform::LocalTime value) {
    Data().last_daily_bonus_time = VelkUtil::DateTimeText::Format(value);
    _dirty = true;
    _lastDailyBonusTime = value;
}

std::int32_t MVUser::GiftCount() {
    return Data().gift_count;
}

void MVUser::GiftCount(std::int32_t value) {
    Data().gift_count = value;
    _dirty = true;
}

std::int32_t MVUser::RewardAdsCount() {
    return Data().reward_ads_count;
}

void MVUser::RewardAdsCount(std::int32_t value) {
    Data().reward_ads_count = value;
    _dirty = true;
}

std::string MVUser::UserName() {
    return Data().user_name;
}

void MVUser::UserName(std::string value) {
    Data().user_name = std::move(value);
    _dirty = true;
}

platform::LocalTime MVUser::LastShopAdsTime() {
    _lastShopAdsTime = VelkUtil::DateTimeText::Parse(Data().last_shop_ads_time);
    return _lastShopAdsTime;
}

void MVUser::LastShopAdsTime(platform::LocalTime value) {
    Data().last_shop_ads_time = VelkUtil::DateTimeText::Format(value);
    _dirty = true;
    _lastShopAdsTime = value;
}

std::int32_t MVUser::Cash() {
    return Data().cash;
}

void MVUser::Cash(std::int32_t value) {
    // A negative amount is dropped whole, not clamped to 0: with 30 left, Cash(Cash() - 50) keeps
    // 30.
    if (value >= 0)
        Data().cash = value;
    _dirty = true;
    App::SoundManager::PlayFX(MVSoundManager::SFX_get_coin, 0.0f);
    MetaGame::TopHudEntry::Refresh(false);
}

std::int32_t MVUser::GiftPoint() {
    return Data().gift_point;
}

void MVUser::GiftPoint(std::int32_t value) {
    if (value >= 0)
        Data().gift_point = value;
    _dirty = true;
}

std::int32_t MVUser::Item1() {
    return Data().item1;
}

void MVUser::Item1(std::int32_t value) {
    if (value >= 0)
        Data().item1 = value;
    _dirty = true;
}

std::int32_t MVUser::Item2() {
    return Data().item2;
}

void MVUser::Item2(std::int32_t value) {
    if (value >= 0)
        Data().item2 = value;
    _dirty = true;
}

std::int32_t MVUser::Item3() {
    return Data().item3;
}

void MVUser::Item3(std::int32_t value) {
    if (value >= 0)
        Data().item3 = value;
    _dirty = true;
}

std::int32_t MVUser::PlayCount() {
    return Data().play_count;
}

void MVUser::PlayCount(std::int32_t value) {
    Data().play_count = value;
    _dirty = true;
}

std::int32_t MVUser::BestScore() {
    // MinValue means the stamp has not been read yet. A stamp that cannot be parsed stays at
    // MinValue, which lies before the week start, so the score is then reset as if it were old.
    if (_lastSavedTime == VelkUtil::DateTimeText::MinValue())
        _lastSavedTime = VelkUtil::DateTimeText::Parse(Data().last_saved_time);
    if (_lastSavedTime < GetWeekStartDay()) {
        // BestScore(0) stamps the current week, so later reads in that week skip this branch. Both
        // setters raise _dirty, so the reset is written by the next Save().
        BestScore(0);
        LastRanking(0);
    }
    return Data().best_score;
}

void MVUser::BestScore(std::int32_t value) {
    Data().best_score = value;
    // The stamp is the start of the week, not the moment of the call. A score set on Wednesday
    // carries the Sunday before it, which is not earlier than GetWeekStartDay() until the next
    // Sunday begins.
    _lastSavedTime = GetWeekStartDay();
    Data().last_saved_time = VelkUtil::DateTimeText::Format(_lastSavedTime);
    _dirty = true;
}

std::int32_t MVUser::LastRanking() {
    return Data().last_ranking;
}

void MVUser::LastRanking(std::int32_t value) {
    Data().last_ranking = value;
    _dirty = true;
}

std::int32_t MVUser::BreadCnt(int bread) {
    const std::int32_t* field = BreadField(Data(), kBreadCnt, bread);
    return field != nullptr ? *field : 0;
}

void MVUser::BreadCnt(int bread, std::int32_t value) {
    std::int32_t* field = BreadField(Data(), kBreadCnt, bread);
    if (field == nullptr)
        return;
    if (value >= 0)
        *field = value;
    _dirty = true;
}

std::int32_t MVUser::BreadLV(int bread) {
    const std::int32_t* field = BreadField(Data(), kBreadLv, bread);
    return field != nullptr ? *field : 0;
}

void MVUser::BreadLV(int bread, std::int32_t value) {
    std::int32_t* field = BreadField(Data(), kBreadLv, bread);
    // Leaves before the dirty flag is raised, where BreadCnt raises it even for a negative value.
    if (field == nullptr || value < 0)
        return;
    *field = value;
    _dirty = true;
}
