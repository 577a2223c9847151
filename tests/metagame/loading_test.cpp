#include "metagame/loading.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "metagame/layout/loading_layout.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/image.h"
#include "static_data/log_capture.h"

namespace MetaGame {
namespace {

using platform::testing::StepFrame;

constexpr double FRAME = 1.0 / 60.0;

std::vector<int> LitDots(const Loading& loading) {
    std::vector<int> lit;
    for (size_t i = 0; i < loading.m_DotList.size(); ++i) {
        if (loading.m_DotList[i]->enabled())
            lit.push_back(static_cast<int>(i));
    }
    return lit;
}

struct LoadingTest : ::testing::Test {
    platform::testing::SceneFixture scene;
    // Without a renderer the sprites are missing; that is not what these tests look at.
    morvale_test::LogCapture log;
    Loading* loading = LoadingLayout::Build();
    platform::GameObject& overlay = loading->gameObject();
};

TEST_F(LoadingTest, TheOverlayStartsHiddenWithEveryDotUnlit) {
    ASSERT_EQ(loading->m_DotList.size(), 3u);
    EXPECT_FALSE(overlay.activeSelf());
    EXPECT_TRUE(LitDots(*loading).empty());
}

TEST_F(LoadingTest, ThreeDotsLightInTurnEveryTenthOfASecond) {
    overlay.SetActive(true);
    // (scaled time, dot) at each change of the lit dot, from the activation on.
    std::vector<std::pair<double, int>> changes{{0.0, LitDots(*loading).at(0)}};
    while (changes.size() < 7) {
        StepFrame(FRAME);
        std::vector<int> lit = LitDots(*loading);
        ASSERT_EQ(lit.size(), 1u) << "at " << platform::Time::ScaledTime();
        if (lit[0] != changes.back().second)
            changes.emplace_back(platform::Time::ScaledTime(), lit[0]);
    }
    const int expected[] = {0, 1, 2, 0, 1, 2, 0};
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(changes[i].second, expected[i]);
        if (i > 0) {
            double step = changes[i].first - changes[i - 1].first;
            // A wait ends on the first frame at or after its time.
            EXPECT_GE(step, Loading::DOT_INTERVAL - 1e-6);
            EXPECT_LT(step, Loading::DOT_INTERVAL + FRAME + 1e-6);
        }
    }
}

TEST_F(LoadingTest, DeactivationFreezesTheDotsAndTheNextActivationStartsAtTheFirst) {
    overlay.SetActive(true);
    platform::testing::StepFrames(9);  // 0.15 s: the second dot
    ASSERT_EQ(LitDots(*loading), std::vector<int>{1});
    overlay.SetActive(false);
    platform::testing::StepFrames(60);
    EXPECT_EQ(LitDots(*loading), std::vector<int>{1});

    overlay.SetActive(true);
    // Dot 0 lights and the last goes off; the dot lit when it stopped stays until its turn.
    EXPECT_EQ(LitDots(*loading), (std::vector<int>{0, 1}));
    platform::testing::StepFrames(9);
    EXPECT_EQ(LitDots(*loading), std::vector<int>{1});
}

TEST(Loading, NoDotsIsNoWork) {
    platform::testing::SceneFixture scene;
    auto* loading = platform::GameObject::CreateUI("Loading")->AddComponent<Loading>();
    platform::testing::StepFrames(30);
    EXPECT_TRUE(loading->m_DotList.empty());
}

}  // namespace
}  // namespace MetaGame
