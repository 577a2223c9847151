// The record's facade: validation and the dirty rule of every property, the coin effects,
// the date-time properties, the weekly best, saving and its failures, the state dump.
#include "player/mv_user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/sound_manager.h"
#include "platform/audio/audio_device.h"
#include "platform/automation/automation_registry.h"
#include "platform/core/clock.h"
#include "platform/core/resources.h"
#include "player/date_time_text.h"
#include "player/user_data.h"
#include "user_test_support.h"

namespace {

using platform::Clock;
using user_test::FileSizeLimit;
using user_test::LogLines;
using user_test::RunningAsRoot;
using user_test::UserFixture;
using VelkUtil::DateTimeText;

// Joins the test framework's fixture with the user-record helpers, so each test can write a save
// file, restart and look at the disk.
class MVUserTest : public ::testing::Test, public UserFixture {
protected:
    // A saved record where every amount is positive, so an ignored value shows.
    void StartWithProgress() {
        UserData data = UserData::CreateNew();
        data.cash = 50;
        data.gift_point = 40;
        data.item1 = 1;
        data.item2 = 2;
        data.item3 = 3;
        data.play_count = 6;
        data.last_ranking = 9;
        data.daily_bonus_count = 2;
        data.gift_count = 4;
        data.reward_ads_count = 5;
        // The counts run from 10 for bread 1 to 17 for bread 8. They all differ, so a property
        // bound to the wrong field would show; the dump test relies on the 17.
        int n = 10;
        for (auto cnt : {&UserData::bread_cnt_1, &UserData::bread_cnt_2, &UserData::bread_cnt_3,
                         &UserData::bread_cnt_4, &UserData::bread_cnt_5, &UserData::bread_cnt_6,
                         &UserData::bread_cnt_7, &UserData::bread_cnt_8})
            data.*cnt = n++;
        for (auto lv : {&UserData::bread_lv_1, &UserData::bread_lv_2, &UserData::bread_lv_3,
                        &UserData::bread_lv_4, &UserData::bread_lv_5, &UserData::bread_lv_6,
                        &UserData::bread_lv_7, &UserData::bread_lv_8})
            data.*lv = 3;
        // The record goes through the save file instead of the setters, because a setter would
        // leave it dirty and the tests need to start from a clean one.
        WriteSaveFile(data.ToSaveText());
        Restart();
        ASSERT_FALSE(MVUser::IsDirty());
    }
};

// Holds one property's getter and setter as callables, so a single loop can run the same checks on
// many properties; name labels a failure.
struct IntProperty {
    const char* name;
    std::function<std::int32_t()> get;
    std::function<void(std::int32_t)> set;
};

// Getter and setter are overloads of one name, so the macro needs just that name: the lambda
// without a parameter reads, the one with a parameter writes.
#define PROPERTY(Name)                                                                \
    IntProperty {                                                                     \
#Name, [] { return MVUser::Name(); }, [](std::int32_t v) { MVUser::Name(v); } \
    }

TEST_F(MVUserTest, AmountSettersIgnoreNegativeValuesAndStillMarkTheRecordDirty) {
    const IntProperty properties[] = {
        PROPERTY(Cash),       PROPERTY(GiftPoint),  PROPERTY(Item1),      PROPERTY(Item2),
        PROPERTY(Item3),      PROPERTY(BreadCnt_1), PROPERTY(BreadCnt_2), PROPERTY(BreadCnt_3),
        PROPERTY(BreadCnt_4), PROPERTY(BreadCnt_5), PROPERTY(BreadCnt_6), PROPERTY(BreadCnt_7),
        PROPERTY(BreadCnt_8),
    };
    for (const auto& p : properties) {
        SCOPED_TRACE(p.name);
        // Reloading for each property clears the dirty mark, so a mark seen below comes from this
        // setter alone.
        StartWithProgress();
        const std::int32_t before = p.get();
        // The value must start above zero; otherwise a setter that turned -1 into 0 would look the
        // same as one that ignored it.
        ASSERT_GT(before, 0);
        p.set(-1);
        EXPECT_EQ(p.get(), before);
        EXPECT_TRUE(MVUser::IsDirty());

        // A second reload is needed because the ignored -1 has already marked the record. Zero is
        // the lowest amount that is stored.
        StartWithProgress();
        p.set(0);
        EXPECT_EQ(p.get(), 0);
        EXPECT_TRUE(MVUser::IsDirty());
    }
}

TEST_F(MVUserTest, LevelSettersIgnoreNegativeValuesWithoutMarkingTheRecordDirty) {
    const IntProperty properties[] = {
        PROPERTY(BreadLV_1), PROPERTY(BreadLV_2), PROPERTY(BreadLV_3), PROPERTY(BreadLV_4),
        PROPERTY(BreadLV_5), PROPERTY(BreadLV_6), PROPERTY(BreadLV_7), PROPERTY(BreadLV_8),
    };
    for (const auto& p : properties) {
        SCOPED_TRACE(p.name);
        StartWithProgress();
        // A refused level leaves the record clean, whereas a refused amount marks it dirty. The
        // two groups of setters must not be merged without keeping this difference.
        p.set(-1);
        EXPECT_EQ(p.get(), 3);
        EXPECT_FALSE(MVUser::IsDirty());
        p.set(4);
        EXPECT_EQ(p.get(), 4);
        EXPECT_TRUE(MVUser::IsDirty());
    }
}

TEST_F(MVUserTest, CounterSettersStoreAnyValue) {
    const IntProperty properties[] = {
        PROPERTY(DailyBonusCount), PROPERTY(GiftCount),   PROPERTY(RewardAdsCount),
        PROPERTY(PlayCount),       PROPERTY(LastRanking), PROPERTY(BestScore),
    };
    for (const auto& p : properties) {
        SCOPED_TRACE(p.name);
        StartWithProgress();
        // Counters have no lower limit, so a negative value is stored and read back as it is.
        p.set(-7);
        EXPECT_EQ(p.get(), -7);
        EXPECT_TRUE(MVUser::IsDirty());
    }
    StartWithProgress();
    MVUser::UserName("");
    EXPECT_EQ(MVUser::UserName(), "");
    EXPECT_TRUE(MVUser::IsDirty());
}

TEST_F(MVUserTest, BreadsAreNumberedOneToEight) {
    StartWithProgress();
    // The numbered and the named accessors reach the same field, so a write through one is visible
    // through the other.
    MVUser::BreadCnt(8, 77);
    EXPECT_EQ(MVUser::BreadCnt_8(), 77);
    MVUser::BreadLV_2(6);
    EXPECT_EQ(MVUser::BreadLV(2), 6);
    // The writes above left the record dirty, so it is loaded again before checking that writes to
    // unknown breads change nothing.
    StartWithProgress();
    LogLines log;
    // 0 and 9 lie just outside the valid range 1 to 8. Reading such a number gives 0, and writing
    // it is dropped with a log line.
    for (int bread : {0, 9, -1}) {
        SCOPED_TRACE(bread);
        EXPECT_EQ(MVUser::BreadCnt(bread), 0);
        MVUser::BreadCnt(bread, 5);
        MVUser::BreadLV(bread, 5);
    }
    EXPECT_FALSE(MVUser::IsDirty());
    EXPECT_TRUE(log.Contains("there is no bread 9"));
}

TEST_F(MVUserTest, CashPlaysTheCoinEffectAlsoWhenTheValueIsIgnored) {
    const std::string previousRoot = platform::Resources::Root();
    // The resource root is process-wide state, so the old one is kept and put back at the end for
    // the tests that follow.
    platform::Resources::SetRoot(std::string(MORVALE_SOURCE_DIR) + "/assets/resources");
    auto device = platform::AudioDevice::CreateNull();
    App::SoundManager::Init(*device);
    StartWithProgress();

    // The negative amount is ignored and the cash stays at 50, yet the sound is played once: the
    // effect belongs to the call, not to a change of value.
    MVUser::Cash(-10);
    EXPECT_EQ(MVUser::Cash(), 50);
    EXPECT_TRUE(MVUser::IsDirty());
    const auto recent = device->Snapshot().effects.recent;
    EXPECT_EQ(std::count(recent.begin(), recent.end(), "bonus_coin_1"), 1);

    MVUser::Cash(70);
    // One effect came from -10 and one from 70. Loading the saved cash of 50 played none.
    EXPECT_EQ(device->Snapshot().effects.played, 2u);
    // The manager goes before the device it plays through.
    platform::Scene::Reset();
    platform::Resources::SetRoot(previousRoot);
}

TEST_F(MVUserTest, DailyBonusCountAlsoMovesTheBonusTimeToNow) {
    StartWithProgress();
    // The clock is set after the record is loaded, so the time found below can only have been
    // stored by the setter.
    SetClock(2026, 12, 17, 8, 30, 15);
    MVUser::DailyBonusCount(3);
    EXPECT_EQ(MVUser::DailyBonusCount(), 3);
    EXPECT_EQ(MVUser::LastDailyBonusTime(), Clock::FromCivil(2026, 12, 17, 8, 30, 15));
    ASSERT_TRUE(MVUser::Save());
    EXPECT_EQ(RecordOnDisk()->last_daily_bonus_time, "12/17/2026 08:30:15");
}

TEST_F(MVUserTest, DateTimePropertiesReadBackWhatTheTextHolds) {
    StartWithProgress();
    // The record holds times as text down to the second, so the 750 milliseconds are lost on
    // storing.
    const auto withMillis = Clock::FromCivil(2026, 12, 1, 23, 59, 58, 750);
    MVUser::LastShopAdsTime(withMillis);
    EXPECT_TRUE(MVUser::IsDirty());
    // The milliseconds are already gone before any save, since the getter reads the stored text.
    // The value is thus the same before and after the restart below.
    EXPECT_EQ(MVUser::LastShopAdsTime(), Clock::FromCivil(2026, 12, 1, 23, 59, 58));
    MVUser::LastDailyBonusTime(withMillis);
    EXPECT_EQ(MVUser::LastDailyBonusTime(), Clock::FromCivil(2026, 12, 1, 23, 59, 58));
    ASSERT_TRUE(MVUser::Save());
    Restart();
    EXPECT_EQ(MVUser::LastShopAdsTime(), Clock::FromCivil(2026, 12, 1, 23, 59, 58));
}

TEST_F(MVUserTest, DateTimeTextsThatDoNotReadCountAsTheEarliestDateTime) {
    const char* const texts[] = {"", "2026-12-01 10:00:00", "1.12.2026 10:00", "garbage"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        UserData data = UserData::CreateNew();
        // Unreadable dates do not spoil the file: the record still loads, and only these two
        // properties fall back to the earliest time.
        data.last_daily_bonus_time = text;
        data.last_shop_ads_time = text;
        WriteSaveFile(data.ToSaveText());
        Restart();
        EXPECT_EQ(MVUser::LastDailyBonusTime(), DateTimeText::MinValue());
        EXPECT_EQ(MVUser::LastShopAdsTime(), DateTimeText::MinValue());
    }
}

TEST(MVUserWeek, StartsAtTheMidnightOfTheMostRecentSunday) {
    struct Case {
        const char* now;
        const char* weekStart;
    };
    // A week runs from Sunday 00:00:00 up to, but not including, the next Sunday midnight.
    // Wednesday the 16th goes back three days to the 13th, while a Sunday at midnight is its own
    // start.
    const Case cases[] = {
        {"2026-12-16 10:00:00", "2026-12-13 00:00:00"},  // Wednesday
        {"2026-12-13 00:00:00", "2026-12-13 00:00:00"},  // Sunday, at midnight
        {"2026-12-13 23:59:59", "2026-12-13 00:00:00"},  // Sunday, late
        {"2026-12-19 23:59:59", "2026-12-13 00:00:00"},  // Saturday, last second of the week
        {"2026-12-20 00:00:00", "2026-12-20 00:00:00"},  // the next Sunday
        {"2027-01-01 12:00:00", "2026-12-27 00:00:00"},  // across a new year
        {"2028-03-01 09:00:00", "2028-02-27 00:00:00"},  // across a leap day
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        Clock::Set(*Clock::ParseIso(c.now));
        EXPECT_EQ(Clock::FormatIso(MVUser::GetWeekStartDay()), c.weekStart);
    }
    // This test does not use the fixture, so it has to release the fixed clock itself; otherwise
    // later tests would run at the last case's time.
    Clock::UseSystemClock();
}

TEST_F(MVUserTest, BestScoreFallsBackToZeroAtTheFirstReadAfterSundayMidnight) {
    // The second round reads after a restart, so the fallback must also work from what was saved
    // and not just from values in memory.
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "read after a restart" : "read in the same run");
        StartWithProgress();
        // This is the last second of the week that began on December 13, one second before the
        // scores expire.
        SetClock(2026, 12, 19, 23, 59, 59);
        MVUser::BestScore(5000);
        MVUser::LastRanking(12);
        EXPECT_EQ(MVUser::BestScore(), 5000);
        ASSERT_TRUE(MVUser::Save());
        // Despite its name, the field holds the start of the week the score belongs to, not the
        // moment of the save.
        EXPECT_EQ(RecordOnDisk()->last_saved_time, "12/13/2026 00:00:00");

        SetClock(2026, 12, 20, 0, 0, 0);
        if (restart)
            Restart();
        // These reads change the record: the old score and ranking are replaced by 0 and the
        // record becomes dirty, so the next save writes the fallback.
        EXPECT_EQ(MVUser::BestScore(), 0);
        EXPECT_EQ(MVUser::LastRanking(), 0);
        EXPECT_TRUE(MVUser::IsDirty());

        // What is stored since counts for the new week.
        MVUser::BestScore(300);
        MVUser::LastRanking(4);
        SetClock(2026, 12, 20, 18, 0, 0);
        // Eighteen hours later it is still the same week, so the new values survive repeated
        // reads.
        EXPECT_EQ(MVUser::BestScore(), 300);
        EXPECT_EQ(MVUser::LastRanking(), 4);
        ASSERT_TRUE(MVUser::Save());
        EXPECT_EQ(RecordOnDisk()->last_saved_time, "12/20/2026 00:00:00");
    }
}

TEST_F(MVUserTest, BestScoreOfTheCurrentWeekIsKeptAndReadsCleanly) {
    UserData data = UserData::CreateNew();
    data.best_score = 5000;
    data.last_ranking = 7;
    // The stamp matches the current week's start, so reading returns the stored values and does
    // not mark the record dirty.
    data.last_saved_time = "12/13/2026 00:00:00";
    WriteSaveFile(data.ToSaveText());
    Restart();
    EXPECT_EQ(MVUser::BestScore(), 5000);
    EXPECT_EQ(MVUser::LastRanking(), 7);
    EXPECT_FALSE(MVUser::IsDirty());
}

TEST_F(MVUserTest, BestScoreWithoutAStoredWeekResetsAtItsFirstRead) {
    // An empty stamp, an unreadable one and that of the Sunday a week earlier are treated alike:
    // none names the current week, so the score does not count.
    for (const char* stamp : {"", "not a date", "12/06/2026 00:00:00"}) {
        SCOPED_TRACE(stamp);
        UserData data = UserData::CreateNew();
        data.best_score = 5000;
        data.last_ranking = 7;
        data.last_saved_time = stamp;
        WriteSaveFile(data.ToSaveText());
        Restart();
        EXPECT_EQ(MVUser::BestScore(), 0);
        EXPECT_EQ(MVUser::LastRanking(), 0);
    }
}

TEST_F(MVUserTest, SaveWritesOnlyADirtyRecord) {
    MVUser::Init();
    EXPECT_FALSE(MVUser::IsDirty()) << "the imported record was written at once";
    // With the file removed, a save that wrote a clean record would create it again. Save reports
    // success here, since having nothing to write is no failure.
    std::filesystem::remove(SavePath());
    EXPECT_TRUE(MVUser::Save());
    EXPECT_FALSE(SaveFileExists());

    MVUser::Cash(25);
    EXPECT_TRUE(MVUser::Save());
    EXPECT_FALSE(MVUser::IsDirty());
    EXPECT_EQ(RecordOnDisk()->cash, 25);
}

TEST_F(MVUserTest, InitLoadsOnceAndAPropertyBeforeInitLoadsTheRecord) {
    // Save does not load a record by itself; before any access it succeeds without creating a
    // file.
    EXPECT_TRUE(MVUser::Save()) << "nothing loaded, nothing to write";
    EXPECT_FALSE(SaveFileExists());
    StartWithProgress();
    // Reset drops the record from memory but leaves the file, so the next property read has to
    // load it again.
    MVUser::Reset();
    EXPECT_EQ(MVUser::Cash(), 50);
    // The 60 is not saved, so an Init that read the file again would bring back 50.
    MVUser::Cash(60);
    MVUser::Init();
    EXPECT_EQ(MVUser::Cash(), 60) << "a second Init keeps the record in memory";
}

TEST_F(MVUserTest, ResetClearsTheEquipFlags) {
    MVUser::Item1_Equip = true;
    MVUser::Item3_Equip = true;
    MVUser::Reset();
    EXPECT_FALSE(MVUser::Item1_Equip);
    EXPECT_FALSE(MVUser::Item2_Equip);
    EXPECT_FALSE(MVUser::Item3_Equip);
}

TEST_F(MVUserTest, FailedSaveKeepsTheOldFileAndTheRecordDirty) {
    // Describes one way to make a save fail. block may return a guard that ends the condition when
    // destroyed, or null when unblock does the undoing.
    struct Way {
        const char* name;
        bool needsPermissions;
        std::function<std::unique_ptr<FileSizeLimit>(const std::string&)> block;
        std::function<void()> unblock;
    };
    const std::string dataDir = DataDir().string();
    const Way ways[] = {
        // A write that stops halfway, as on a full disk; permissions do not matter to it.
        {"disk full", false, [](const std::string&) { return std::make_unique<FileSizeLimit>(16); },
         [] {}},
        {"read-only folder", true,
         [&](const std::string&) {
             ::chmod(dataDir.c_str(), 0555);
             return nullptr;
         },
         [&] { ::chmod(dataDir.c_str(), 0755); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // Permission bits do not stop root from writing, so the read-only case would not fail
        // there and is skipped.
        if (way.needsPermissions && RunningAsRoot())
            continue;
        StartWithProgress();
        MVUser::Cash(500);
        ASSERT_TRUE(MVUser::Save());
        // Keeps the exact text of the last good save, so the check below notices any change to the
        // file and not just a wrong cash value.
        const std::string saved = ReadSaveFile();

        MVUser::Cash(800);
        LogLines log;
        bool result = true;
        {
            // The guard has to stay alive during Save, and the inner scope ends it before the
            // retry below needs to write.
            auto blocked = way.block(dataDir);
            result = MVUser::Save();
        }
        way.unblock();
        EXPECT_FALSE(result);
        EXPECT_TRUE(MVUser::IsDirty());
        EXPECT_EQ(ReadSaveFile(), saved);
        EXPECT_TRUE(log.Contains("Could not write"));
        // The save file itself is the single entry left in the folder.
        EXPECT_EQ(DataFolderEntries().size(), 1u) << "no temporary file is left behind";

        // No setter is called in between: the dirty mark kept by the failed save is what makes
        // this call write the 800.
        EXPECT_TRUE(MVUser::Save()) << "the next save tries again";
        EXPECT_FALSE(MVUser::IsDirty());
        EXPECT_EQ(RecordOnDisk()->cash, 800);
    }
}

TEST_F(MVUserTest, ANewRecordThatCouldNotBeWrittenStaysDirtyUntilASaveSucceeds) {
    LogLines log;
    {
        // As on a full disk: the first write of the imported record stops halfway.
        FileSizeLimit full(16);
        // Init must cope with a failed first write: the imported record stays usable in memory and
        // dirty, so a later save can store it.
        MVUser::Init();
        EXPECT_TRUE(MVUser::IsDirty());
        EXPECT_FALSE(MVUser::Save());
    }
    EXPECT_FALSE(SaveFileExists());

    EXPECT_TRUE(MVUser::Save());
    EXPECT_FALSE(MVUser::IsDirty());
    EXPECT_EQ(RecordOnDisk()->gift_count, 1) << "the imported record";
}

TEST_F(MVUserTest, AReaderNeverSeesTheSaveFileHalfWritten) {
    StartWithProgress();
    std::atomic<bool> done = false;
    std::atomic<int> reads = 0;
    std::atomic<int> torn = 0;
    const std::string path = SavePath();
    std::thread reader([&] {
        // The second condition guarantees at least one read, even if the thread first runs after
        // all the saves are finished.
        while (!done.load() || reads.load() == 0) {
            // A partly written text does not parse as a record, so a failed read counts as torn.
            // The thread touches only the file, never MVUser.
            if (!UserData::FromSaveText(ReadFile(path)))
                ++torn;
            ++reads;
        }
    });
    for (int i = 0; i < 100; ++i) {
        // Names of changing length make every record's text a different size.
        MVUser::UserName(std::string(static_cast<size_t>(i % 7) * 40, 'x'));
        // Storing a value marks the record dirty each round; without that Save would skip the
        // write and the reader would have nothing to race with.
        MVUser::Item1(i);
        ASSERT_TRUE(MVUser::Save());
    }
    // The flag must be set before join, or the reader would loop for ever and the join would never
    // return.
    done = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(torn.load(), 0);
}

TEST_F(MVUserTest, DumpShowsEveryFieldAndTheEquipFlags) {
    StartWithProgress();
    MVUser::Item2_Equip = true;
    MVUser::Cash(321);
    const auto* provider = platform::AutomationRegistry::FindDump("user");
    ASSERT_NE(provider, nullptr);
    const nlohmann::json dump = (*provider)();
    // The total includes the three equip flags, which are kept beside the record, so this number
    // changes whenever a field is added to the dump.
    EXPECT_EQ(dump.size(), 39u);
    EXPECT_EQ(dump["cash"], 321);
    EXPECT_EQ(dump["bread_cnt_8"], 17);
    EXPECT_EQ(dump["user_name"], "비공개");
    EXPECT_EQ(dump["Item1_Equip"], false);
    EXPECT_EQ(dump["Item2_Equip"], true);
    EXPECT_EQ(dump["Item3_Equip"], false);
    // Walks the record's own field list, so a field that is missing from the dump fails here under
    // its name.
    VelkUtil::ForEachField<UserData>([&](const auto& field) {
        EXPECT_TRUE(dump.contains(std::string(field.name))) << field.name;
    });
    MVUser::Reset();
    // After Reset the dump is empty: unlike a property read, asking for it does not load the
    // record.
    EXPECT_TRUE((*provider)().empty());
}

}  // namespace
