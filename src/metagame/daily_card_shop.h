#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "metagame/shop_data.h"
#include "platform/core/clock.h"

namespace MetaGame {

// The daily card shop of the bread screen: three offers of bread cards, made at random from
// the DailyShop table and kept in the data folder until the next morning. Cards made on a
// day stay until the first opening at 06:00 or later on the next day; on the first of a
// month the previous month's cards go at midnight, as only the day of the month counts
// between neighbouring days. Cards of an earlier month or year never pass for today's.
class DailyCardShop {
public:
    static constexpr const char* FILE_NAME = "shop_data.txt";
    static constexpr int TURNOVER_HOUR = 6;
    // Slot 2 is paid by a video, the others with coins.
    static constexpr int VIDEO_SLOT = 2;
    static constexpr const char* KEY_TIMER = "UI_NEW_CARDS_IN";

    static std::string FilePath();

    // The shop for `now`: the stored one while its cards are current, else new cards, written
    // to the file at once. A file that is missing, cannot be read or does not read as a shop
    // (its text or its time) counts as no shop.
    static ShopData Load(platform::LocalTime now);
    // New cards for every slot, made at `now`; nothing is written.
    static ShopData Generate(platform::LocalTime now);
    // Writes the file atomically; false (logged) when that failed. Until a write succeeds
    // this run keeps the shop in memory, so a failed write loses no purchase.
    static bool Save(const ShopData& data);
    // Whether cards made at `made` are still on offer at `now`.
    static bool IsCurrent(platform::LocalTime made, platform::LocalTime now);
    // When the shop's timer runs out: today at 06:00, or tomorrow's from 06:00 on.
    static platform::LocalTime TimerEnd(platform::LocalTime now);
    // "새로운 카드까지 hh:mm:ss" in the current language.
    static std::string TimerText(std::chrono::milliseconds left);

    // The slot's cards go to the player; the slot is marked bought and the file written.
    // False, changing nothing, when the slot was bought already.
    static bool Deliver(ShopData& data, int slot);

    // Forgets the shop kept in memory (a fresh process).
    static void Reset() { unsaved_.reset(); }

private:
    static std::optional<ShopData> ReadFile(const std::string& path, platform::LocalTime now);

    static inline std::optional<ShopData> unsaved_;
};

}  // namespace MetaGame
