/*
 * Drives the hall of fame through its past weeks, which can come from the shipped snapshot, from a
 * copy in the data folder or from the server. A test pins the clock first, since the date decides
 * which weeks are listed, then puts data into one of the sources, opens the popup and reads its
 * labels. Where a server runs, Settle() comes before the checks on downloaded weeks, and an
 * unchanged Sent() proves that no request went out. Open() shows the popup of the manager, while
 * Fresh() builds another with nothing in memory, so its weeks must come from disk or server.
 */
#include "rankings/popup_hall_of_fame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "metagame/popup_manager.h"
#include "platform/core/atomic_file.h"
#include "platform/core/game_object.h"
#include "platform/services/share_sheet.h"
#include "player/user_test_support.h"
#include "ranking_screens_support.h"
#include "rankings/layout/popup_hall_of_fame_layout.h"
#include "rankings/past_weeks.h"

namespace Rankings {
namespace {

using MetaGame::PopupManager;

// What each place label reads while the shown week could not be had from any source.
constexpr const char* LOADING = "로딩중...";

class HallOfFameTest : public ranking_test::RankingScreensFixture {
protected:
    PopupHallOfFame* Open() {
        // Checked with EXPECT because an ASSERT returns without a value, which does not compile in
        // a function that returns a pointer.
        auto* popup = PopupManager::ShowPopup<PopupHallOfFame>();
        EXPECT_NE(popup, nullptr);
        return popup;
    }
    // A hall of fame as the next start has it, nothing listed or loaded yet, shown.
    static PopupHallOfFame* Fresh() {
        auto* layer = platform::GameObject::CreateUI("Layer", nullptr);
        PopupHallOfFame* popup = PopupHallOfFameLayout::Build(layer);
        popup->gameObject().SetActive(true);
        return popup;
    }
    static bool Shown(const platform::GameObject* object) {
        return object != nullptr && object->activeSelf();
    }
    static std::vector<std::string> Labels(const PopupHallOfFame& popup) {
        std::vector<std::string> texts;
        for (const platform::Text* label : popup.m_Ranks)
            texts.push_back(Text(label));
        return texts;
    }
    // Pads the expected texts with empty ones up to the number of labels, so a comparison also
    // proves that the places below the last player are blank.
    static std::vector<std::string> Filled(std::vector<std::string> first) {
        first.resize(PopupHallOfFame::RANK_LABELS);
        return first;
    }
    // Puts a week where a download would have left it. The folder is created first, as an output
    // stream creates none, and the stream is closed at the end of its statement, before a popup
    // can read the file.
    void WriteCopy(const std::string& key, const std::string& text) {
        std::filesystem::create_directories(DataDir());
        std::ofstream(PopupHallOfFame::DeviceCopyPath(key)) << text;
    }
    // The second place stands first in the text, so a popup that kept the order of the file would
    // fail.
    static std::string WeekText() {
        return R"({"u1":{"id":"","rank":2,"displayName":"b","score":900},)"
               R"("u2":{"id":"","rank":1,"displayName":"빵순이","score":12345}})";
    }
};

TEST_F(HallOfFameTest, PastWeeksAreListedFromTheFirstWeekToLastWeekAndOpenOnTheLast) {
    struct Row {
        const char* when;
        int y, mo, d;
        size_t weeks;
        const char* first;
        const char* last;
        bool left;
    };
    // Weeks run from Sunday to Saturday, and only finished ones are listed. 13 January 2021 lies
    // in the week of 10 January, 364 days after 12 January 2020, which makes 52 weeks. On Sunday
    // 19 January 2020 the first week has just ended; a day earlier there is none.
    const Row rows[] = {
        {"Wednesday 13 January 2021", 2021, 1, 13, 52, "01-12-2020 ~ 01-18-2020",
         "01-03-2021 ~ 01-09-2021", true},
        {"Sunday 19 January 2020", 2020, 1, 19, 1, "01-12-2020 ~ 01-18-2020",
         "01-12-2020 ~ 01-18-2020", false},
        {"Saturday 18 January 2020, in the first week", 2020, 1, 18, 0, "", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.when);
        SetClock(row.y, row.mo, row.d);
        PopupHallOfFame* popup = Fresh();
        ASSERT_EQ(popup->_dateKeyList.size(), row.weeks);
        ASSERT_EQ(popup->_titleList.size(), row.weeks);
        // front() and back() are undefined on an empty list, which the third row has.
        if (row.weeks > 0) {
            EXPECT_EQ(popup->_titleList.front(), row.first);
            EXPECT_EQ(popup->_titleList.back(), row.last);
            EXPECT_EQ(popup->_idx, static_cast<int>(row.weeks) - 1);
        }
        EXPECT_EQ(Text(popup->m_Title), row.last);
        EXPECT_EQ(Shown(popup->m_Left), row.left);
        EXPECT_FALSE(Shown(popup->m_Right));
    }
}

TEST_F(HallOfFameTest, TheArrowsWalkTheWeeksAndHideAtEitherEnd) {
    // The running week began on Sunday 2 February, so the finished ones are those of 12, 19 and 26
    // January, and the popup opens on index 2.
    SetClock(2020, 2, 5);
    PopupHallOfFame* popup = Open();
    ASSERT_EQ(popup->_dateKeyList.size(), 3u);
    platform::testing::StepFrame();
    // Drops the sounds made by opening, so that the count after the first tap holds only that
    // tap's own.
    scene.TakeEffects();
    auto tap = [](auto arrow) {
        arrow();
        platform::testing::StepFrame();
    };
    tap([popup] { popup->OnLeft(); });
    EXPECT_EQ(scene.TakeEffects().size(), 1u) << "the arrow sounds";
    EXPECT_EQ(Text(popup->m_Title), "01-19-2020 ~ 01-25-2020");
    EXPECT_TRUE(Shown(popup->m_Left));
    EXPECT_TRUE(Shown(popup->m_Right));
    tap([popup] { popup->OnLeft(); });
    // One tap more than there are weeks to the left: the index goes 2, 1, 0 and must stay at 0,
    // not fall to -1.
    tap([popup] { popup->OnLeft(); });
    EXPECT_EQ(popup->_idx, 0) << "kept at the first week";
    EXPECT_FALSE(Shown(popup->m_Left));
    tap([popup] { popup->OnRight(); });
    tap([popup] { popup->OnRight(); });
    EXPECT_EQ(Text(popup->m_Title), "01-26-2020 ~ 02-01-2020");
    EXPECT_FALSE(Shown(popup->m_Right));
}

TEST_F(HallOfFameTest, AWeekShowsItsPlacesHighestFirstAndClearsThePlacesItLacks) {
    SetClock(2020, 1, 22);
    WriteCopy("01-12-2020", WeekText());
    PopupHallOfFame* popup = Open();
    EXPECT_EQ(Labels(*popup), Filled({"1위 12,345\n빵순이", "2위 900\nb"}));

    // Twelve players in the week before, of whom ten are shown.
    std::string many = "{";
    // Player i scores 100 * (i + 1), so the file lists them lowest first. n11 leads with 1,200, n2
    // is tenth with 300, and n1 and n0 are left out.
    for (int i = 0; i < 12; ++i)
        many += (i ? "," : "") + std::string("\"u") + std::to_string(i) + R"(":{"displayName":"n)" +
                std::to_string(i) + R"(","score":)" + std::to_string(100 * (i + 1)) + "}";
    WriteCopy("01-19-2020", many + "}");
    // A week later the list has two weeks and opens on 01-19-2020, the one with twelve players.
    // Going left from there leads from ten filled places to two.
    SetClock(2020, 1, 29);
    popup = Fresh();
    EXPECT_EQ(Labels(*popup).front(), "1위 1,200\nn11");
    EXPECT_EQ(Labels(*popup).back(), "10위 300\nn2");
    popup->OnLeft();
    EXPECT_EQ(Labels(*popup), Filled({"1위 12,345\n빵순이", "2위 900\nb"}))
        << "a short week does not keep the places of the one before";
}

TEST_F(HallOfFameTest, TheShareTextFramesTheWeekAndListsEveryEntry) {
    // Already in the order of the places: the share text numbers the entries as they come.
    PastWeeks::WeekList week = {Entry("u2", "빵순이", 12345), Entry("u1", "b", 900)};
    EXPECT_EQ(PopupHallOfFame::ShareText("01-12-2020 ~ 01-18-2020", week),
              "＿人人人人人人人＿\n"
              "Morvale 주간 순위\n"
              "   [ 01.12 ~ 01.18 ]\n"
              "￣Y^Y^Y^Y^Y^Y^Y￣\n"
              "\n"
              "1등: 빵순이 (12,345pt)\n"
              "2등: b (900pt)\n");
    // The year 2020 is dropped and any other shown is kept, for each end of the week by itself:
    // 12-27-2020 becomes 12.27 while 01-02-2021 keeps its year. An empty title, as when no week is
    // listed, leaves the brackets empty.
    struct Row {
        const char* title;
        const char* line;
    };
    const Row rows[] = {
        {"01-03-2021 ~ 01-09-2021", "   [ 01.03.2021 ~ 01.09.2021 ]"},
        {"12-27-2020 ~ 01-02-2021", "   [ 12.27 ~ 01.02.2021 ]"},
        {"", "   [  ]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        const std::string text = PopupHallOfFame::ShareText(row.title, {});
        EXPECT_NE(text.find(std::string("\n") + row.line + "\n"), std::string::npos) << text;
    }
}

TEST_F(HallOfFameTest, OkSharesTheShownWeekAndTheHallOfFameStaysOpen) {
    SetClock(2020, 1, 22);
    WriteCopy("01-12-2020", WeekText());
    PopupHallOfFame* popup = Open();
    popup->OnOk();
    const auto& shares = platform::ShareSheet::Shares();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares.back().kind, "text");
    // rfind with position 0 can match only at the start, so this asks whether the shared text
    // begins with the week's text; more may follow it.
    EXPECT_EQ(
        shares.back().text.rfind(
            PopupHallOfFame::ShareText(Text(popup->m_Title), popup->_lastRankingData["01-12-2020"]),
            0),
        0u);
    EXPECT_EQ(PopupManager::PopupStack(), std::vector<std::string>{"PopupHallOfFame"});
}

TEST_F(HallOfFameTest, TheShippedSnapshotsWeeksNeedNoCopyAndNoDownload) {
    // The second week is a string and not an object: one bad entry must not cost the good week
    // beside it.
    const auto resources = Base() / "resources";
    std::filesystem::create_directories(resources / "text" / "cached_data");
    std::ofstream(resources / "text" / "cached_data" / "lastRanking.txt")
        << R"({"01-12-2020":)" << WeekText() << R"(,"01-19-2020":"not a week"})";
    platform::Resources::SetRoot(resources.string());
    StartServer();
    SetClock(2020, 1, 22);
    // Counted after the server is up and before the popup opens, so a request made on opening
    // would show. Settle() gives such a request time to go out.
    const int sent = Sent();
    PopupHallOfFame* popup = Open();
    Settle();
    EXPECT_EQ(Labels(*popup), Filled({"1위 12,345\n빵순이", "2위 900\nb"}));
    EXPECT_EQ(Sent(), sent);
}

// A week not published yet answers 404: nothing is kept, so a later visit asks again and
// then keeps the week as the server sent it. The server publishes by itself only the weeks
// from the one before its first request on, so the week before that stays unpublished.
TEST_F(HallOfFameTest, AnUnpublishedWeekStaysLoadingAndIsDownloadedOnceItIsPublished) {
    StartServer();
    SetClock(2020, 1, 29);
    PopupHallOfFame* popup = Open();
    Settle();
    ASSERT_EQ(popup->_dateKeyList, (std::vector<std::string>{"01-12-2020", "01-19-2020"}));
    // A week that was published without players shows blank places, which sets it apart from a
    // week that is still missing and reads as loading.
    EXPECT_EQ(Labels(*popup), Filled({})) << "the last week, published empty";
    popup->SetView(0);
    Settle();
    EXPECT_EQ(Labels(*popup), std::vector<std::string>(PopupHallOfFame::RANK_LABELS, LOADING));
    EXPECT_FALSE(platform::AtomicFile::Exists(PopupHallOfFame::DeviceCopyPath("01-12-2020")));

    Publish("01-12-2020", {Entry("u2", "빵순이", 12345), Entry("u1", "b", 900)});
    // Selecting the week already on view is enough to ask for it again, since the failed answer
    // left nothing behind.
    popup->SetView(0);
    Settle();
    EXPECT_EQ(Labels(*popup), Filled({"1위 12,345\n빵순이", "2위 900\nb"}));
    const auto copy = platform::AtomicFile::Read(PopupHallOfFame::DeviceCopyPath("01-12-2020"));
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(PastWeeks::ParseWeek(*copy)->size(), 2u);

    // The copy is the week from now on, also for the popup of a later start.
    const int sent = Sent();
    // The new popup remembers no week, so with the count of requests unchanged both weeks it
    // visits came from the device. That includes the last week, on which it opens: its empty list
    // is kept too and not asked for again.
    popup = Fresh();
    Settle();
    popup->SetView(0);
    Settle();
    EXPECT_EQ(Labels(*popup)[0], "1위 12,345\n빵순이");
    EXPECT_EQ(Sent(), sent);
}

TEST_F(HallOfFameTest, AWeekThatArrivedWhileThePlayerBrowsedElsewhereShowsWithoutANewDownload) {
    StartServer();
    Publish("01-19-2020", {Entry("u1", "a", 700)});
    Publish("01-12-2020", {Entry("u1", "a", 300)});
    SetClock(2020, 1, 29);
    PopupHallOfFame* popup = Open();
    // The last week's download is out; the player goes a week back before it answers.
    popup->OnLeft();
    Settle();
    // The late answer for the other week must not overwrite the labels: 300 belongs to the week on
    // view, 700 to the one left behind.
    EXPECT_EQ(Labels(*popup)[0], "1위 300\na");
    // The answer is kept although its week was no longer on view, which is why going back needs no
    // request.
    EXPECT_TRUE(platform::AtomicFile::Exists(PopupHallOfFame::DeviceCopyPath("01-19-2020")));
    const int sent = Sent();
    popup->OnRight();
    Settle();
    EXPECT_EQ(Labels(*popup)[0], "1위 700\na");
    EXPECT_EQ(Sent(), sent);
}

TEST_F(HallOfFameTest, ADeviceCopyThatDoesNotReadIsDownloadedAgain) {
    StartServer();
    Publish("01-12-2020", {Entry("u1", "a", 300)});
    // JSON cut off in the middle. It has to count as no copy at all, or the week could never be
    // shown on this device.
    WriteCopy("01-12-2020", "{\"u1\":");
    SetClock(2020, 1, 22);
    PopupHallOfFame* popup = Open();
    Settle();
    // The download also replaces the broken copy, so the next start reads the week from disk.
    EXPECT_EQ(Labels(*popup)[0], "1위 300\na");
    EXPECT_TRUE(PastWeeks::ParseWeek(
                    *platform::AtomicFile::Read(PopupHallOfFame::DeviceCopyPath("01-12-2020")))
                    .has_value());
}

// Decided: the downloaded all-weeks text is kept in the data folder, and used even where that
// cannot be written.
TEST_F(HallOfFameTest, WithoutAShippedSnapshotAllWeeksAreDownloadedAndUsedEvenUnwritten) {
    const auto empty = Base() / "no-resources";
    std::filesystem::create_directories(empty);
    // Points the resources at an empty folder, so there is no shipped snapshot to find.
    platform::Resources::SetRoot(empty.string());
    StartServer();
    Publish("01-12-2020", {Entry("u2", "빵순이", 12345), Entry("u1", "b", 900)});
    SetClock(2020, 1, 22);
    struct Row {
        const char* reason;
        bool writable;
    };
    for (const Row& row : {Row{"a data folder that takes it", true},
                           Row{"a data folder that cannot take it", false}}) {
        SCOPED_TRACE(row.reason);
        // Removes what the first row stored; otherwise the second row would read that copy and
        // download nothing.
        std::filesystem::remove(PopupHallOfFame::SnapshotCopyPath());
        PopupHallOfFame* popup = nullptr;
        {
            // Held in an optional so that the limit applies to the second row only, and ends with
            // this block, before the checks. No file can grow beyond 16 bytes meanwhile, which is
            // too little for the snapshot.
            std::optional<user_test::FileSizeLimit> full;
            if (!row.writable)
                full.emplace(16);
            // Built anew for each row, because a popup that already holds the weeks would pass
            // without downloading them.
            popup = Fresh();
            Settle();
        }
        EXPECT_EQ(platform::AtomicFile::Exists(PopupHallOfFame::SnapshotCopyPath()), row.writable);
        // The index operator adds an empty week for a key that is not there, so a week that never
        // arrived shows as size 0 and not as a crash.
        EXPECT_EQ(popup->_lastRankingData["01-12-2020"].size(), 2u);
        EXPECT_EQ(Labels(*popup)[0], "1위 12,345\n빵순이");
    }
}

}  // namespace
}  // namespace Rankings
