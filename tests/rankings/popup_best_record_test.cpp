/*
 * Checks how the best-record popup draws a level with digit sprites. The fixture fills the popup's
 * sprite library with ten blank sprites, told apart by name only. For each level the test sets
 * PlayData::currentLevel, shows the popup, and compares which digits are visible, which sprite
 * each has and where they stand. The level has to be set before ShowPopup, because the digits are
 * checked as soon as it returns.
 */
#include "rankings/popup_best_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ingame/play_data.h"
#include "ingame/sprite_import.h"
#include "metagame/popup_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/image.h"
#include "ranking_screens_support.h"

namespace Rankings {
namespace {

// Without a renderer the sprite library has no digits: stand-ins by the same names.
class BestRecordTest : public ranking_test::RankingScreensFixture {
protected:
    BestRecordTest() {
        SpriteImport* sprites = MetaGame::PopupManager::GetPopup<PopupBestRecord>()->m_SpImport;
        sprites->m_Names.clear();
        sprites->m_Sprites.clear();
        for (int digit = 0; digit <= 9; ++digit) {
            auto sprite = std::make_shared<platform::Sprite>();
            sprite->name = "txt_lv_" + std::to_string(digit);
            // Names and sprites are parallel lists, matched by index. The name is copied first, as
            // the sprite pointer is empty after the move.
            sprites->m_Names.push_back(sprite->name);
            sprites->m_Sprites.push_back(std::move(sprite));
        }
    }
};

TEST_F(BestRecordTest, TheLevelShowsInAsManySpriteDigitsAsItHasKeptInTheMiddle) {
    struct Row {
        int level;
        const char* digits;  // hundreds, tens, ones; '.' for a hidden one
        float rowAt;
    };
    // The row moves 10 to the right for each hidden digit: 34 with three shown, 44 with two, 54
    // with one.
    const Row rows[] = {
        {0, "..0", 54.0f},  {7, "..7", 54.0f},  {9, "..9", 54.0f},   {10, ".10", 44.0f},
        {42, ".42", 44.0f}, {99, ".99", 44.0f}, {100, "100", 34.0f}, {123, "123", 34.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        InGame::PlayData::currentLevel = row.level;
        auto* popup = MetaGame::PopupManager::ShowPopup<PopupBestRecord>();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->m_NumT->anchoredPosition().x, row.rowAt);
        float x = PopupBestRecord::DIGIT_WIDTH / 2.0f;
        for (size_t i = 0; i < popup->m_Num.size(); ++i) {
            const platform::Image* digit = popup->m_Num[i];
            const bool shown = row.digits[i] != '.';
            EXPECT_EQ(digit->gameObject().activeSelf(), shown) << i;
            if (!shown)
                continue;
            ASSERT_NE(digit->sprite(), nullptr);
            EXPECT_EQ(digit->sprite()->name, std::string("txt_lv_") + row.digits[i]);
            EXPECT_EQ(digit->gameObject().rectTransform()->anchoredPosition().x, x)
                << "the shown digits pack from the left";
            // Only shown digits advance x. For 42 the tens stand at half a width and the ones at
            // one and a half.
            x += PopupBestRecord::DIGIT_WIDTH;
        }
        EXPECT_FALSE(popup->m_ShareTitle->activeSelf());
        EXPECT_TRUE(popup->m_Close->activeSelf());
        MetaGame::PopupManager::HidePopup();
        metagame_test::StepSeconds(0.5);
    }
}

}  // namespace
}  // namespace Rankings
