/*
 * Tests the events the game itself sends, by calling the static methods and reading names and
 * parameters back from the analytics service's record. Some events are sent at once, while others
 * are dropped unless a cloud backend is available, and no backend is set up here. The record is
 * shared, so a test that sends repeatedly must reset it between cases.
 */
#include "app/game_analytics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/frame_stepper.h"
#include "platform/services/analytics.h"

namespace App {
namespace {

using A = GameAnalytics;

class GameAnalyticsTest : public ::testing::Test, public platform::testing::SceneFixture {
protected:
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& event : platform::Analytics::Events())
            names.push_back(event.name);
        return names;
    }
};

TEST_F(GameAnalyticsTest, StageResultRoundsTheComboUpToTheNextTen) {
    const struct {
        int combo;
        // Exact tens stay as they are (40 gives 40) and the rest go up (41 gives 50). Zero is the
        // exception: it is sent as 10, not 0.
        std::int64_t sent;
    } cases[] = {{0, 10}, {1, 10}, {10, 10}, {11, 20}, {37, 40}, {40, 40}, {41, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.combo);
        // Without the reset, the event of the previous case would still be at index 0.
        platform::Analytics::Reset();
        A::Analytics_OnStageClear(3, c.combo);
        ASSERT_EQ(platform::Analytics::Events().size(), 1u);
        const auto& event = platform::Analytics::Events()[0];
        EXPECT_EQ(event.name, "stage_result");
        EXPECT_EQ(event.params.dump(), "{\"stage\":3,\"combo\":" + std::to_string(c.sent) + "}");
    }
}

TEST_F(GameAnalyticsTest, NamesAreBuiltFromTheValuesAndTestedEventsWaitForTheBackend) {
    A::Analytics_UiClick(A::Analytics_UI_PATH::main_click_gift);
    A::Analytics_DailyBonus();
    A::Analytics_CoinGetAcquire(A::Analytics_Acquire::daily_bonus_extra, 50);
    A::Analytics_RewardExtra(A::Analytics_UIFunnel::daily_bonus);
    A::Analytics_Upgrade(5);
    A::Analytics_Upgrade(2);
    A::Analytics_PointBox(0);
    // Seven calls leave four events: the daily bonus, the acquired coins and the extra reward are
    // the ones that wait for a backend.
    EXPECT_EQ(Names(), (std::vector<std::string>{"ui_main_click_gift", "char_upgrade",
                                                 "char_upgrade", "point_box_open"}))
        << "without a cloud backend the tested events are dropped";
    const auto& events = platform::Analytics::Events();
    EXPECT_EQ(events[1].params["char"], "ch_strawberry");
    EXPECT_EQ(events[2].params["char"], "ch_strawberry") << "characters 2 and 5 send one name";
    // The argument counts from 0 and the name from 1, so PointBox(0) sends "box_1".
    EXPECT_EQ(events[3].params["box"], "box_1");
}

}  // namespace
}  // namespace App
