/*
 * Makes, stores and hands out the daily bread cards. Load tries the shop held in memory after a
 * failed write, then the file, and generates new cards only when neither is current. Each shop
 * carries its creation time as text, and IsCurrent judges that time against the caller's clock.
 * Save is the one place that sets the copy in memory, and it drops that copy as soon as a write
 * succeeds.
 */
#include "metagame/daily_card_shop.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/atomic_file.h"
#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reset_registry.h"
#include "player/date_time_text.h"
#include "player/ext/extension_method.h"
#include "player/ext/json_record.h"
#include "player/mv_user.h"
#include "static_data/daily_shop.h"
#include "static_data/shipped_defaults.h"

namespace MetaGame {
namespace {

using platform::LocalTime;
using VelkUtil::ExtensionMethod;

// Exists for its initializer, which enters Reset in the registry during static initialization.
[[maybe_unused]] const bool registered = platform::ResetRegistry::Add(
    platform::ResetRegistry::Stage::Game, "DailyCardShop", &DailyCardShop::Reset);

struct SlotRule {
    std::int32_t begin = 0;
    std::int32_t end = 0;
    std::int32_t costFactor = 0;
};

// The table's row of the slot, or the shipped one when the table has none.
SlotRule RuleOf(int slot) {
    const int id = slot + 1;
    if (auto row = Server::Static::DailyShop::Get(id))
        return {row->cnt_rnd_begin, row->cnt_rnd_end, row->cost_factor};
    platform::Log::Warning(fmt::format("DailyShop has no row {}; the shipped one stands in", id));
    if (auto shipped = Server::Static::ShippedDefaults::DailyShop(id))
        return {shipped->cnt_rnd_begin, shipped->cnt_rnd_end, shipped->cost_factor};
    return {};
}

// Negative values become 00, so a timer that has run out shows zeros instead of minus signs.
std::string TwoDigits(long long value) {
    return fmt::format("{:02}", std::max(value, 0LL));
}

}  // namespace

std::string DailyCardShop::FilePath() {
    return platform::Folders::PersistentDataPath() + "/" + FILE_NAME;
}

bool DailyCardShop::IsCurrent(LocalTime made, LocalTime now) {
    const platform::CivilTime a = platform::Clock::ToCivil(made);
    const platform::CivilTime b = platform::Clock::ToCivil(now);
    if (a.year != b.year || a.month != b.month)
        return false;
    // Cards made on the 14th pass for the rest of that day and on the 15th up to 05:59. The day +
    // 1 comparison needs no care at a month's end, because differing months were refused above.
    return a.day == b.day || (b.day == a.day + 1 && b.hour < TURNOVER_HOUR);
}

LocalTime DailyCardShop::TimerEnd(LocalTime now) {
    const platform::CivilTime c = platform::Clock::ToCivil(now);
    // At 05:30 the end is half an hour away; at 22:00 the added day puts it eight hours ahead.
    LocalTime end = platform::Clock::FromCivil(c.year, c.month, c.day, TURNOVER_HOUR);
    if (c.hour >= TURNOVER_HOUR)
        end += std::chrono::days(1);
    return end;
}

std::string DailyCardShop::TimerText(std::chrono::milliseconds left) {
    // Part seconds are cut off: 3,725,900 ms becomes 3725 s, shown as 01, 02 and 05.
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(left).count();
    return ExtensionMethod::Fill(
        ExtensionMethod::Locale(KEY_TIMER),
        {TwoDigits(seconds / 3600), TwoDigits(seconds / 60 % 60), TwoDigits(seconds % 60)});
}

ShopData DailyCardShop::Generate(LocalTime now) {
    ShopData data;
    data.lastRefreshTime = VelkUtil::DateTimeText::Format(now);
    for (int slot = 0; slot < ShopData::SLOTS; ++slot) {
        const SlotRule rule = RuleOf(slot);
        const auto i = static_cast<size_t>(slot);
        data.item_cnts[i] = platform::Random::Range(rule.begin, rule.end);
        data.item_types[i] = platform::Random::Range(0, ShopData::BREADS);
        // The price covers the whole stack: a factor of 100 and 3 cards cost 300.
        data.item_costs[i] = rule.costFactor * data.item_cnts[i];
        data.item_buys[i] = 0;
    }
    return data;
}

std::optional<ShopData> DailyCardShop::ReadFile(const std::string& path, LocalTime now) {
    using Status = platform::AtomicFile::ReadResult::Status;
    const platform::AtomicFile::ReadResult file = platform::AtomicFile::ReadWhole(path);
    // An absent file passes without a log entry, as do outdated cards further down; only a file
    // that is there but unusable gets a warning.
    if (file.status == Status::Missing)
        return std::nullopt;
    if (file.status == Status::Unreadable) {
        platform::Log::Warning(fmt::format(
            "The card shop {} cannot be read ({}); new cards replace it", path, file.error));
        return std::nullopt;
    }
    auto data = VelkUtil::JsonRecord::FromJson<ShopData>(file.bytes);
    // The first fault found is the one logged. The time is parsed only after the data has passed
    // its own check, so made is set whenever fault is still empty.
    std::string fault = data ? data->Fault() : "it is not a shop's JSON";
    std::optional<LocalTime> made;
    if (fault.empty()) {
        made = VelkUtil::DateTimeText::TryParse(data->lastRefreshTime);
        if (!made)
            fault = "its time does not read";
    }
    if (!fault.empty()) {
        platform::Log::Warning(
            fmt::format("The card shop {} did not load ({}); new cards replace it", path, fault));
        return std::nullopt;
    }
    if (!IsCurrent(*made, now))
        return std::nullopt;
    return data;
}

ShopData DailyCardShop::Load(LocalTime now) {
    // A shop is in memory only because its write failed, so it is newer than the file. Reading the
    // file first could offer bought slots again.
    if (unsaved_) {
        const auto made = VelkUtil::DateTimeText::TryParse(unsaved_->lastRefreshTime);
        if (made && IsCurrent(*made, now)) {
            // Has to be a copy: Save resets unsaved_ when it succeeds, which would leave a
            // reference to its content dangling.
            ShopData kept = *unsaved_;
            Save(kept);
            return kept;
        }
        unsaved_.reset();
    }
    if (auto stored = ReadFile(FilePath(), now))
        return *stored;
    ShopData fresh = Generate(now);
    Save(fresh);
    return fresh;
}

bool DailyCardShop::Save(const ShopData& data) {
    platform::Folders::EnsureDirectory(platform::Folders::PersistentDataPath());
    if (platform::AtomicFile::Write(FilePath(), VelkUtil::JsonRecord::ToJson(data))) {
        unsaved_.reset();
        return true;
    }
    platform::Log::Warning("The card shop could not be written; this run keeps it in memory");
    unsaved_ = data;
    return false;
}

// Takes no payment, so the caller settles that. An out-of-range slot is refused like a bought one.
bool DailyCardShop::Deliver(ShopData& data, int slot) {
    if (slot < 0 || slot >= ShopData::SLOTS || data.IsBought(slot))
        return false;
    const auto i = static_cast<size_t>(slot);
    data.item_buys[i] = 1;
    // Card types count from 0, the player record's breads from 1.
    const int bread = data.item_types[i] + 1;
    MVUser::BreadCnt(bread, MVUser::BreadCnt(bread) + data.item_cnts[i]);
    // The result is not checked: after a failed write the bought mark lives on in unsaved_, and
    // the cards are already credited.
    Save(data);
    return true;
}

}  // namespace MetaGame
