#include "platform/ui/recycling_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "allocation_count.h"
#include "platform/core/time.h"
#include "scroll_list_support.h"

namespace platform {
namespace {

using ui_test::ScrollList;

// Every index whose row reaches into the viewport has exactly one pooled row showing it, at
// its place, and that row's last update was for that index.
void ExpectShowsTheRowsInView(ScrollList& scene, float rowHeight) {
    const float offset = scene.scroll->offset();
    const int rows = scene.list->rowCount();
    const int first = std::max(static_cast<int>(std::floor(offset / rowHeight)), 0);
    const int last = std::min(
        static_cast<int>(std::ceil((offset + ScrollList::VIEW_SIZE.y) / rowHeight)) - 1, rows - 1);
    for (int index = first; index <= last; ++index) {
        SCOPED_TRACE(::testing::Message() << "row " << index << " at offset " << offset);
        GameObject* row = scene.list->RowFor(index);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->activeSelf());
        EXPECT_EQ(scene.shown[row], index);
        EXPECT_FLOAT_EQ(row->rectTransform()->anchoredPosition().y, -rowHeight * index);
    }
    std::set<int> showing;
    for (const auto& [row, index] : scene.shown) {
        if (row->activeSelf()) {
            EXPECT_TRUE(showing.insert(index).second) << "two rows show " << index;
        }
    }
}

TEST(RecyclingList, ThePoolCoversTheViewportPlusOne) {
    const struct {
        int rows;
        float rowHeight;
        int pool;
    } cases[] = {
        {300, 40, 8},   // 250 / 40 = 6.25: 7 to cover, one more
        {300, 50, 6},   // 5 exactly
        {300, 130, 3},  // 1.9
        {4, 40, 4},     // never more than the rows
        {0, 40, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " rows of " << c.rowHeight);
        ScrollList scene(c.rows, c.rowHeight);
        for (float position : {1.0f, 0.37f, 0.0f})
            scene.scroll->SetVerticalNormalizedPosition(position);
        EXPECT_EQ(scene.list->poolSize(), c.pool);
        EXPECT_EQ(scene.made, c.pool);
        EXPECT_EQ(scene.list->NeededPoolSize(), c.pool);
    }
}

TEST(RecyclingList, RowsShowTheIndicesInViewWhereverTheListStands) {
    constexpr float HEIGHT = 40.0f;
    ScrollList scene(300, HEIGHT);
    ExpectShowsTheRowsInView(scene, HEIGHT);
    EXPECT_EQ(scene.updates, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Steps that land between rows, on row edges, far jumps and the very end.
    for (float offset : {13.0f, 40.0f, 75.5f, 1000.0f, 4321.0f, 11749.0f, 11750.0f, 20.0f}) {
        scene.scroll->SetOffset(offset);
        ExpectShowsTheRowsInView(scene, HEIGHT);
    }
    // And by the pointer, past the top's elastic edge and back.
    scene.Drag({240, 400}, {0, -200}, 5);
    ExpectShowsTheRowsInView(scene, HEIGHT);
    testing::StepFrames(60);
    ExpectShowsTheRowsInView(scene, HEIGHT);
}

TEST(RecyclingList, OnlyRowsThatComeIntoViewAreUpdated) {
    ScrollList scene(300, 40);
    scene.updates.clear();
    scene.scroll->SetOffset(30);  // rows 0 to 7 still cover the view: nothing changes
    EXPECT_TRUE(scene.updates.empty());
    scene.scroll->SetOffset(90);  // rows 0 and 1 leave, 8 and 9 come in
    EXPECT_EQ(scene.updates, (std::vector<int>{8, 9}));
    scene.updates.clear();
    scene.scroll->SetOffset(10);  // and back
    EXPECT_EQ(scene.updates, (std::vector<int>{0, 1}));
    scene.updates.clear();
    scene.list->RefreshVisible();
    std::sort(scene.updates.begin(), scene.updates.end());
    EXPECT_EQ(scene.updates, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(RecyclingList, FewerRowsHideTheSpareOnesAndMoreReuseThem) {
    ScrollList scene(300, 40);
    scene.scroll->SetOffset(2000);
    scene.list->SetRowCount(3);
    testing::StepFrames(60);  // the elastic edge brings the short list back to its top
    EXPECT_EQ(scene.scroll->offset(), 0.0f);
    int active = 0;
    for (const auto& [row, index] : scene.shown)
        active += row->activeSelf();
    EXPECT_EQ(active, 3);
    ExpectShowsTheRowsInView(scene, 40);
    scene.list->SetRowCount(300);
    EXPECT_EQ(scene.made, 8) << "the pool is reused";
    ExpectShowsTheRowsInView(scene, 40);
}

// The pool's rows are made once; from then on scrolling through the whole list, by the
// wheel, by setting the position and by the pointer, adds no allocation to a frame. (The
// frame loop itself takes a few per frame, whatever the scene does: those are measured on
// idle frames and left out.)
TEST(RecyclingList, ScrollingAllocatesNothingOnceWarm) {
    ScrollList scene(300, 40);
    scene.updates.reserve(100000);
    auto scrollThrough = [&] {
        for (int step = 0; step <= 100; ++step)
            scene.scroll->SetVerticalNormalizedPosition(1.0f - step / 100.0f);
        for (int notch = 0; notch < 40; ++notch)
            ScrollList::Wheel({240, 400}, 5.0f);
        scene.Drag({240, 300}, {0, 150}, 10);
        testing::StepFrames(120);
        scene.Drag({240, 500}, {0, -150}, 10);
        testing::StepFrames(120);
    };
    scrollThrough();
    const std::uint64_t idleStart = ui_test::AllocationCount();
    testing::StepFrames(100);
    const std::uint64_t idle = ui_test::AllocationCount() - idleStart;
    ASSERT_EQ(idle % 100, 0u) << "idle frames allocate the same each";

    const std::uint64_t before = ui_test::AllocationCount();
    const std::int64_t firstFrame = Time::FrameCount();
    scrollThrough();
    const auto frames = static_cast<std::uint64_t>(Time::FrameCount() - firstFrame);
    EXPECT_EQ(ui_test::AllocationCount() - before, frames * (idle / 100));
    EXPECT_EQ(scene.made, 8);
    EXPECT_GT(scene.updates.size(), 600u) << "the rows did change indices";
}

}  // namespace
}  // namespace platform
