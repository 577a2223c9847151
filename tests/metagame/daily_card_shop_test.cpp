/*
 * Pins down how long the daily cards last, how new ones are drawn, what the stored file looks like
 * and what happens when that file is no use. Most tests put something at the shop's path, call
 * Load with an explicit opening time and compare the returned record with the one read back from
 * disk. The times are arguments, so these tests need no clock setting. The shop the run keeps in
 * memory is state beside the file, and Reset comes first where one test loads several times from
 * different files.
 */
#include "metagame/daily_card_shop.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "bread_test_support.h"
#include "player/date_time_text.h"
#include "player/mv_user.h"

namespace MetaGame {
namespace {

namespace fs = std::filesystem;
using platform::LocalTime;

// TEST_F builds a new fixture for each test, so the static tables are parsed and the generator
// seeded again each time, and no test's draws depend on which tests ran before it.
struct DailyCardShopTest : bread_test::BreadFixture {};

// Unlike the fixture's On, which is fixed to 2026, this takes the year, which the cases on both
// sides of a New Year need.
LocalTime When(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    return platform::Clock::FromCivil(year, month, day, hour, minute, second);
}

// Cards stay until the first opening at 06:00 or later on the day after they were made.
// Between neighbouring days only the day of the month counts, so at a month's end they go at
// midnight; cards of an earlier month or year never pass for today's.
TEST(DailyCardShop, CardsStayUntilSixOnTheNextDay) {
    // The pairs at 05:59 and 06:00 hold the boundary from both sides. The rows from another month
    // guard against comparing day numbers alone: from 11/15 to 12/16 at 03:00 the day is one
    // higher and the hour is before six, yet the cards are a month old.
    const struct {
        const char* name;
        LocalTime made;
        LocalTime now;
        bool current;
    } cases[] = {
        {"the same day", When(2026, 12, 14, 10), When(2026, 12, 14, 23, 59, 59), true},
        {"next day 05:59", When(2026, 12, 14, 10), When(2026, 12, 15, 5, 59, 59), true},
        {"next day 06:00", When(2026, 12, 14, 10), When(2026, 12, 15, 6), false},
        {"made at 03:00, seen at 06:00 that day", When(2026, 12, 14, 3), When(2026, 12, 14, 6),
         true},
        {"made at 03:00, next day 05:59", When(2026, 12, 14, 3), When(2026, 12, 15, 5, 59), true},
        {"made at 03:00, next day 06:00", When(2026, 12, 14, 3), When(2026, 12, 15, 6), false},
        {"two days on, before six", When(2026, 12, 14, 10), When(2026, 12, 16, 3), false},
        {"the 31st, after midnight on the 1st", When(2026, 12, 31, 22), When(2027, 1, 1, 0, 0, 1),
         false},
        {"the 30th of November, the 1st of December", When(2026, 11, 30, 22), When(2026, 12, 1, 3),
         false},
        {"the 28th of February, the 1st of March", When(2026, 2, 28, 22), When(2026, 3, 1, 3),
         false},
        {"the same day of the previous month", When(2026, 11, 16, 10), When(2026, 12, 16, 10),
         false},
        {"a day on from the previous month", When(2026, 11, 15, 10), When(2026, 12, 16, 3), false},
        {"the same day a year before", When(2025, 12, 16, 10), When(2026, 12, 16, 10), false},
        {"made later today (the clock went back)", When(2026, 12, 16, 18), When(2026, 12, 16, 9),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DailyCardShop::IsCurrent(c.made, c.now), c.current);
    }
}

// The first two rows open the same shop a minute apart, at 05:59 and at 06:00, so only the hour
// decides between keeping and replacing it.
TEST_F(DailyCardShopTest, AStaleShopIsReplacedAndACurrentOneKept) {
    const struct {
        const char* made;
        LocalTime opened;
        bool kept;
    } cases[] = {
        {"12/14/2026 10:00:00", On(12, 15, 5, 59), true},
        {"12/14/2026 10:00:00", On(12, 15, 6, 0), false},
        {"11/15/2026 10:00:00", On(12, 15, 10, 0), false},  // a month old
        {"12/31/2025 22:00:00", When(2026, 1, 1, 0, 0, 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.made);
        // Slot 0 is stored as bought, which a new draw never is, so the buys as well as the time
        // tell a kept shop from a replaced one.
        const ShopData old = WriteShop(c.made, {5, 6, 7}, {4, 2, 1}, {160, 60, 0}, {1, 0, 0});
        const ShopData loaded = DailyCardShop::Load(c.opened);
        if (c.kept) {
            EXPECT_EQ(loaded.lastRefreshTime, old.lastRefreshTime);
            EXPECT_EQ(loaded.item_buys, old.item_buys);
            EXPECT_EQ(StoredShop().lastRefreshTime, c.made) << "the file is left as it was";
        } else {
            // New cards carry the moment of the opening, not the six o'clock that ended the old
            // ones.
            EXPECT_EQ(loaded.lastRefreshTime, VelkUtil::DateTimeText::Format(c.opened));
            EXPECT_EQ(loaded.item_buys, (std::vector<std::int32_t>{0, 0, 0}));
            EXPECT_EQ(StoredShop().lastRefreshTime, loaded.lastRefreshTime) << "written at once";
        }
    }
}

// With 3 to 6 cards (6 excluded) at 40 a card, the first slot holds 3, 4 or 5 cards for
// 120, 160 or 200 coins; every bread comes up; the video slot costs nothing.
TEST_F(DailyCardShopTest, NewCardsAreDrawnFromEachSlotsRow) {
    std::set<std::int32_t> counts, breads;
    std::set<std::pair<std::int32_t, std::int32_t>> offers;
    // The sets are compared whole after the loop, so a value that never came up fails as surely as
    // one out of range. That needs enough draws to meet every outcome: 300 rounds give 900 breads
    // for 8 kinds.
    for (int draw = 0; draw < 300; ++draw) {
        const ShopData shop = DailyCardShop::Generate(When(2026, 12, 16, 10));
        // An ASSERT, so that a shop with a fault ends the test before its slots are indexed.
        ASSERT_TRUE(shop.Fault().empty()) << shop.Fault();
        // Count and cost go in as a pair, so a cost that does not belong to its count, such as 4
        // cards for 120, would show up as an extra offer.
        offers.insert({shop.item_cnts[0], shop.item_costs[0]});
        for (int slot = 0; slot < ShopData::SLOTS; ++slot) {
            breads.insert(shop.item_types[static_cast<size_t>(slot)]);
            EXPECT_EQ(shop.item_buys[static_cast<size_t>(slot)], 0);
        }
        counts.insert(shop.item_cnts[1]);
        EXPECT_EQ(shop.item_costs[1], 30 * shop.item_cnts[1]);
        EXPECT_EQ(shop.item_costs[2], 0);
        EXPECT_EQ(shop.lastRefreshTime, "12/16/2026 10:00:00");
    }
    EXPECT_EQ(offers,
              (std::set<std::pair<std::int32_t, std::int32_t>>{{3, 120}, {4, 160}, {5, 200}}));
    EXPECT_EQ(counts, (std::set<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(breads, (std::set<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(DailyCardShopTest, TheFileIsTheShopsJsonInFieldOrder) {
    // No shop is written first, so Load has to make one and store it.
    const ShopData shop = DailyCardShop::Load(When(2026, 12, 16, 10));
    const auto text = platform::AtomicFile::Read(DataFile("shop_data.txt"));
    ASSERT_TRUE(text.has_value());
    const auto number = [](std::int32_t n) { return std::to_string(n); };
    const auto list = [&](const std::vector<std::int32_t>& v) {
        return "[" + number(v[0]) + "," + number(v[1]) + "," + number(v[2]) + "]";
    };
    // The drawn lists differ with the seed, so they are taken from the returned record; the key
    // order, the lack of spaces, the time and the zero buys are fixed text.
    EXPECT_EQ(*text, R"({"lastRefreshTime":"12/16/2026 10:00:00","item_types":)" +
                         list(shop.item_types) + R"(,"item_cnts":)" + list(shop.item_cnts) +
                         R"(,"item_costs":)" + list(shop.item_costs) + R"(,"item_buys":[0,0,0]})");
}

// A file that is there but does not give a shop stops nothing: new cards are made, logged,
// and written over it atomically where the file system lets them.
TEST_F(DailyCardShopTest, AShopFileThatDoesNotReadIsReplaced) {
    // The last three rows are not plain files. Opening a pipe for reading normally blocks until a
    // writer comes, the link opens but fails on reading, and a folder cannot be replaced by
    // renaming a file over it.
    const struct {
        const char* name;
        void (*make)(const fs::path& path);
        bool replaced;  // a regular file with the new shop stands there afterwards
    } cases[] = {
        {"not JSON", [](const fs::path& p) { std::ofstream(p) << "{not json"; }, true},
        {"a bread out of range",
         [](const fs::path& p) {
             // The time is an hour before the opening, so the shop would still be current; only
             // bread 9, beyond the last index of 7, rules it out.
             std::ofstream(p) << R"({"lastRefreshTime":"12/16/2026 09:00:00",)"
                              << R"("item_types":[9,0,0],"item_cnts":[1,1,1],)"
                              << R"("item_costs":[1,1,1],"item_buys":[0,0,0]})";
         },
         true},
        {"two slots",
         [](const fs::path& p) {
             // The lists agree with each other in length, but a shop has three slots.
             std::ofstream(p) << R"({"lastRefreshTime":"12/16/2026 09:00:00",)"
                              << R"("item_types":[1,2],"item_cnts":[1,1],)"
                              << R"("item_costs":[1,1],"item_buys":[0,0]})";
         },
         true},
        {"a time in another format",
         [](const fs::path& p) {
             std::ofstream(p) << R"({"lastRefreshTime":"2026-12-16 09:00",)"
                              << R"("item_types":[1,2,3],"item_cnts":[1,1,1],)"
                              << R"("item_costs":[1,1,1],"item_buys":[1,1,1]})";
         },
         true},
        {"a pipe", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, true},
        {"an I/O error", [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); }, true},
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the shop kept from the row before, so that Load has to go to the path again.
        DailyCardShop::Reset();
        const fs::path path = DailyCardShop::FilePath();
        // The path must be free before the next line, since neither a pipe nor a link can be made
        // over an existing entry. A link is removed itself, not its target.
        fs::remove_all(path);
        c.make(path);
        // Cleared after the file is made, so the message found below comes from this Load.
        scene.log.Clear();
        const ShopData shop = DailyCardShop::Load(When(2026, 12, 16, 10));
        EXPECT_TRUE(shop.Fault().empty());
        EXPECT_EQ(shop.lastRefreshTime, "12/16/2026 10:00:00") << "new cards";
        EXPECT_TRUE(scene.log.Contains("The card shop")) << "logged";
        // symlink_status looks at the link itself. A check that followed it would reach
        // /proc/self/mem, which counts as a regular file, and pass even if the link had been left
        // in place.
        EXPECT_EQ(fs::is_regular_file(fs::symlink_status(path)), c.replaced);
        if (c.replaced) {
            EXPECT_EQ(StoredShop().item_types, shop.item_types);
        } else {
            EXPECT_TRUE(fs::is_directory(path)) << "what could not be replaced stays";
        }
    }
}

// Where the file cannot be written, the run keeps its shop: a card bought stays bought, and
// the next opening does not draw other cards.
TEST_F(DailyCardShopTest, AShopThatCannotBeWrittenIsKeptForTheRun) {
    // A folder at the file's path makes every write of the shop fail.
    fs::create_directories(fs::path(DailyCardShop::FilePath()) / "inside");
    ShopData shop = DailyCardShop::Load(When(2026, 12, 16, 10));
    // The shop numbers breads from 0 and the player's record from 1, so type 2 is counted under 3.
    const int bread = shop.item_types[0] + 1;
    ASSERT_TRUE(DailyCardShop::Deliver(shop, 0));
    EXPECT_EQ(MVUser::BreadCnt(bread), shop.item_cnts[0]);
    // The file could not take the purchase, so the bought mark seen here can only come from the
    // shop held in memory.
    const ShopData again = DailyCardShop::Load(When(2026, 12, 16, 11));
    EXPECT_EQ(again.item_types, shop.item_types);
    EXPECT_EQ(again.item_buys, (std::vector<std::int32_t>{1, 0, 0}));
    EXPECT_FALSE(DailyCardShop::Deliver(shop, 0)) << "bought once";
    EXPECT_EQ(MVUser::BreadCnt(bread), shop.item_cnts[0]);
    // The next morning brings new cards all the same.
    const ShopData tomorrow = DailyCardShop::Load(When(2026, 12, 17, 6));
    // Keeping the shop in memory does not exempt it from the six o'clock rule.
    EXPECT_EQ(tomorrow.lastRefreshTime, "12/17/2026 06:00:00");
}

TEST_F(DailyCardShopTest, TheTimerCountsToTheNextSixOClock) {
    root->SetLanguage(App::ELanguage::Ko);
    // At 06:00 sharp the timer shows a full day, not zero, because the cards due then count as
    // already out. At 10:00 there are 14 hours to midnight and 6 more, so 20; a second before the
    // New Year leaves 1 second and 6 hours.
    const struct {
        LocalTime now;
        const char* text;
    } cases[] = {
        {When(2026, 12, 15, 5, 59, 30), "새로운 카드까지 00:00:30"},
        {When(2026, 12, 15, 0, 0, 0), "새로운 카드까지 06:00:00"},
        {When(2026, 12, 15, 6, 0, 0), "새로운 카드까지 24:00:00"},
        {When(2026, 12, 15, 10, 0, 0), "새로운 카드까지 20:00:00"},
        {When(2026, 12, 31, 23, 59, 59), "새로운 카드까지 06:00:01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The end and the text are checked together, as a difference from now. Chrono needs the
        // explicit cast wherever the clock's unit is finer than a millisecond.
        EXPECT_EQ(DailyCardShop::TimerText(std::chrono::duration_cast<std::chrono::milliseconds>(
                      DailyCardShop::TimerEnd(c.now) - c.now)),
                  c.text);
    }
}

}  // namespace
}  // namespace MetaGame
