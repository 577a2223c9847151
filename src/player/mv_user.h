#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "platform/core/clock.h"
#include "player/date_time_text.h"
#include "player/user_data.h"

// The player record as the rest of the game sees it: one process-wide record, loaded once,
// changed only through these properties (each validates and marks the record dirty) and
// written by Save(). Main thread only. A property used before Init() loads the record first.
class MVUser {
public:
    using UserData = ::UserData;

    // The round items chosen for the next round; never saved.
    static inline bool Item1_Equip = false;
    static inline bool Item2_Equip = false;
    static inline bool Item3_Equip = false;

    // Loads the record unless it is loaded; registers the state dump's "user" key.
    static void Init();
    // Writes the record when it is dirty. False when that write failed: the record then stays
    // dirty, so the next save tries again, and the old file stays as it was. Also false,
    // writing nothing, for the whole run when the save file could not be read at start-up.
    static bool Save();
    static bool IsDirty() { return _dirty; }
    // Back to the state of a fresh process: no record, clean, no items equipped. Tests and
    // benchmarks start from here.
    static void Reset();

    // Local midnight of the most recent Sunday (today's when today is Sunday).
    static platform::LocalTime GetWeekStartDay();

    static std::int32_t DailyBonusCount();
    // Also moves LastDailyBonusTime to now.
    static void DailyBonusCount(std::int32_t value);
    // The stored text as a date-time; the earliest date-time when it does not read.
    static platform::LocalTime LastDailyBonusTime();
    static void LastDailyBonusTime(platform::LocalTime value);
    static std::int32_t GiftCount();
    static void GiftCount(std::int32_t value);
    static std::int32_t RewardAdsCount();
    static void RewardAdsCount(std::int32_t value);
    static std::string UserName();
    static void UserName(std::string value);
    static platform::LocalTime LastShopAdsTime();
    static void LastShopAdsTime(platform::LocalTime value);

    // Setters of amounts ignore a negative value (callers that subtract test the balance
    // first) but still mark the record dirty.
    static std::int32_t Cash();
    // Plays the coin effect and refreshes the coin counter, also when the value is ignored.
    static void Cash(std::int32_t value);
    static std::int32_t GiftPoint();
    static void GiftPoint(std::int32_t value);
    static std::int32_t Item1();
    static void Item1(std::int32_t value);
    static std::int32_t Item2();
    static void Item2(std::int32_t value);
    static std::int32_t Item3();
    static void Item3(std::int32_t value);
    static std::int32_t PlayCount();
    static void PlayCount(std::int32_t value);
    // The best of the current week: the first read after a Sunday midnight finds the stored
    // best stamped with an earlier week and sets it and LastRanking back to 0.
    static std::int32_t BestScore();
    // Stamps the value with the current week.
    static void BestScore(std::int32_t value);
    static std::int32_t LastRanking();
    static void LastRanking(std::int32_t value);

    // Breads 1 to 8; any other number reads as 0 and is not stored.
    static std::int32_t BreadCnt(int bread);
    static void BreadCnt(int bread, std::int32_t value);
    static std::int32_t BreadLV(int bread);
    // Ignores a negative value without marking the record dirty.
    static void BreadLV(int bread, std::int32_t value);

    static std::int32_t BreadCnt_1() { return BreadCnt(1); }
    static void BreadCnt_1(std::int32_t value) { BreadCnt(1, value); }
    static std::int32_t BreadCnt_2() { return BreadCnt(2); }
    static void BreadCnt_2(std::int32_t value) { BreadCnt(2, value); }
    static std::int32_t BreadCnt_3() { return BreadCnt(3); }
    static void BreadCnt_3(std::int32_t value) { BreadCnt(3, value); }
    static std::int32_t BreadCnt_4() { return BreadCnt(4); }
    static void BreadCnt_4(std::int32_t value) { BreadCnt(4, value); }
    static std::int32_t BreadCnt_5() { return BreadCnt(5); }
    static void BreadCnt_5(std::int32_t value) { BreadCnt(5, value); }
    static std::int32_t BreadCnt_6() { return BreadCnt(6); }
    static void BreadCnt_6(std::int32_t value) { BreadCnt(6, value); }
    static std::int32_t BreadCnt_7() { return BreadCnt(7); }
    static void BreadCnt_7(std::int32_t value) { BreadCnt(7, value); }
    static std::int32_t BreadCnt_8() { return BreadCnt(8); }
    static void BreadCnt_8(std::int32_t value) { BreadCnt(8, value); }

    static std::int32_t BreadLV_1() { return BreadLV(1); }
    static void BreadLV_1(std::int32_t value) { BreadLV(1, value); }
    static std::int32_t BreadLV_2() { return BreadLV(2); }
    static void BreadLV_2(std::int32_t value) { BreadLV(2, value); }
    static std::int32_t BreadLV_3() { return BreadLV(3); }
    static void BreadLV_3(std::int32_t value) { BreadLV(3, value); }
    static std::int32_t BreadLV_4() { return BreadLV(4); }
    static void BreadLV_4(std::int32_t value) { BreadLV(4, value); }
    static std::int32_t BreadLV_5() { return BreadLV(5); }
    static void BreadLV_5(std::int32_t value) { BreadLV(5, value); }
    static std::int32_t BreadLV_6() { return BreadLV(6); }
    static void BreadLV_6(std::int32_t value) { BreadLV(6, value); }
    static std::int32_t BreadLV_7() { return BreadLV(7); }
    static void BreadLV_7(std::int32_t value) { BreadLV(7, value); }
    static std::int32_t BreadLV_8() { return BreadLV(8); }
    static void BreadLV_8(std::int32_t value) { BreadLV(8, value); }

private:
    static UserData& Data();
    // The "user" key of the state dump: every field of the record and the equip flags.
    static nlohmann::json Dump();

    static inline std::optional<UserData> _data;
    static inline bool _dirty = false;
    // The save file could not be read (UserData::Loaded::keepFile): never write over it.
    static inline bool _keepFile = false;
    static inline platform::LocalTime _lastDailyBonusTime = VelkUtil::DateTimeText::MinValue();
    static inline platform::LocalTime _lastShopAdsTime = VelkUtil::DateTimeText::MinValue();
    static inline platform::LocalTime _lastSavedTime = VelkUtil::DateTimeText::MinValue();
};
