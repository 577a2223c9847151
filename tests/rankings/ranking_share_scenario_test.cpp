// The ranking screens' screenshots, in the whole game headless: the capture needs the
// program's own screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "ingame/play_data.h"
#include "platform/services/share_sheet.h"
#include "scenarios/game_scenario.h"

namespace Rankings {
namespace {

// The tests drive the popups by script and then look in two places: the driver's dump for what is
// on screen, and the share sheet's list for what was handed over.
class RankingShareScenario : public scenario::GameScenario {
protected:
    std::filesystem::path SharePicture() const { return dir / "data" / "share.png"; }
    static size_t Shares() { return platform::ShareSheet::Shares().size(); }
    // Whether the popup's part at `path` (below its card) is on screen.
    bool Shown(const std::string& popup, const std::string& path) {
        // The dump keys its objects by full path, and a missing key counts as hidden. A misspelt
        // path therefore also reads as not shown.
        return driver->Dump()["objects"].contains("PopupLayer/" + popup + "/Card/" + path);
    }
};

// Decided: the picture button beside OK takes the screenshot; the week's lines follow as
// text three seconds later.
TEST_F(RankingShareScenario, ThePictureShareCapturesTheWeekWithoutItsButtonsThenSharesItsLines) {
    const std::string hall = "PopupHallOfFame";
    std::filesystem::create_directories(dir / "data");
    // The name carries the first day of the week before the scripted clock's: 01-06-2027 lies in
    // the week from 01-03, so the last one began on 12-27-2026. The stream is a temporary, so the
    // file is closed before the script opens the popup.
    std::ofstream(dir / "data" / "lastRanking_12-27-2026.txt")
        << R"({"u1":{"displayName":"빵순이","score":12345},"u2":{"displayName":"b","score":900}})";
    ASSERT_TRUE(
        Run("clock 2027-01-06 10:00:00\n"
            "wait 1\n"
            "call Rankings.PopupHallOfFame.Show\n"
            "wait 1\n"
            "expect objects.PopupHallOfFame/Card/Week.text == \"12-27-2026 ~ 01-02-2027\"\n"
            "tap SharePicture\n"))
        << driver->error();
    // The script stops at the tap, so these checks see the popup as it is dressed for the capture.
    EXPECT_TRUE(Shown(hall, "ShareTitle"));
    for (const char* part : {"Close", "Left", "Buttons"})
        EXPECT_FALSE(Shown(hall, part)) << part << " in the screenshot";
    ASSERT_TRUE(Run("frames 3\n")) << driver->error();
    EXPECT_FALSE(Shown(hall, "ShareTitle"));
    EXPECT_TRUE(Shown(hall, "Close"));
    EXPECT_TRUE(Shown(hall, "Left"));
    EXPECT_FALSE(Shown(hall, "Right")) << "the last week has no right arrow, also after";
    EXPECT_TRUE(std::filesystem::is_regular_file(SharePicture()));
    ASSERT_EQ(Shares(), 1u);
    EXPECT_EQ(platform::ShareSheet::Shares().back().kind, "file");
    EXPECT_EQ(platform::ShareSheet::Shares().back().path, SharePicture().string());
    // Just past the three seconds; until then the picture is the sole share.
    ASSERT_TRUE(Run("wait 3.1\n")) << driver->error();
    ASSERT_EQ(Shares(), 2u);
    const auto& text = platform::ShareSheet::Shares().back();
    EXPECT_EQ(text.kind, "text");
    // A search pinned to position 0 tests the prefix only, so whatever follows the ranks is left
    // open.
    EXPECT_EQ(text.text.rfind("1위 12,345\n빵순이\n2위 900\nb\n\n\n\n\n\n\n\n\n\n", 0), 0u)
        << text.text;
}

TEST_F(RankingShareScenario, TheBestRecordCapturesItselfWithItsTitleAndOpensNoShareSheet) {
    const std::string best = "PopupBestRecord";
    ASSERT_TRUE(Run("wait 1\n")) << driver->error();
    // Level 12 has no hundreds digit, which is why that part must be absent below.
    InGame::PlayData::currentLevel = 12;
    ASSERT_TRUE(
        Run("call Rankings.PopupBestRecord.Show\n"
            "wait 1\n"
            "tap PopupBestRecord/Card/Share\n"))
        << driver->error();
    EXPECT_FALSE(Shown(best, "Level/NumT/Hundreds"));
    EXPECT_TRUE(Shown(best, "ShareTitle"));
    EXPECT_FALSE(Shown(best, "Close"));
    ASSERT_TRUE(Run("frames 3\n")) << driver->error();
    EXPECT_FALSE(Shown(best, "ShareTitle"));
    EXPECT_TRUE(Shown(best, "Close"));
    EXPECT_TRUE(std::filesystem::is_regular_file(SharePicture()));
    EXPECT_EQ(Shares(), 0u);
    ASSERT_TRUE(Run("expect popups == [\"PopupBestRecord\"]\n")) << driver->error();
}

}  // namespace
}  // namespace Rankings
