/*
 * Checks how the HUD draws the combo: a label in image 0 and up to three digits in images 1 to 3.
 * The fixture swaps the digit sprites for ones with known names, so the tests can read a number
 * back from the images. SetCombo is called directly for layout and for the label's pop, while one
 * test plays real matches to show that the stored count is not bound by what the display can hold.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ingame/play_data.h"
#include "ingame/round_fixture.h"
#include "ingame/sprite_import.h"
#include "ingame/ui_controller.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/image.h"

namespace {

using InGame::UIController;
using round_test::RoundTest;

// Digit sprites named after themselves, so a test reads which digit an image shows.
class HudComboTest : public RoundTest {
protected:
    HudComboTest() {
        // The old entries are cleared first, so a lookup by name can find only the ten made here.
        // Names and sprites are pushed in pairs to keep both lists aligned.
        SpriteImport* import = UIController::singleton->m_SpriteImport;
        import->m_Names.clear();
        import->m_Sprites.clear();
        for (int d = 0; d <= 9; ++d) {
            auto sprite = std::make_shared<platform::Sprite>();
            sprite->name = "txt_lv_" + std::to_string(d);
            import->m_Names.push_back(sprite->name);
            import->m_Sprites.push_back(sprite);
        }
    }
    static platform::Image* Combo(size_t i) { return UIController::singleton->m_Combo[i]; }
};

// What one digit image should show: its sprite's name and its x position; y is the same for each
// digit.
struct Place {
    std::string sprite;
    float x;
};

// Digits stand 70 apart and are centred as a group: two sit at -35 and 35, three at -70, 0 and 70.
// Combos 0 and 3 show nothing, and 4 is the first here to appear.
TEST_F(HudComboTest, DigitPlacesFollowTheCombo) {
    const struct {
        int combo;
        std::vector<Place> digits;  // empty: nothing shown at all
    } cases[] = {
        {0, {}},
        {3, {}},
        {4, {{"txt_lv_4", 0}}},
        {7, {{"txt_lv_7", 0}}},
        {10, {{"txt_lv_1", -35}, {"txt_lv_0", 35}}},
        {15, {{"txt_lv_1", -35}, {"txt_lv_5", 35}}},
        {99, {{"txt_lv_9", -35}, {"txt_lv_9", 35}}},
        {100, {{"txt_lv_1", -70}, {"txt_lv_0", 0}, {"txt_lv_0", 70}}},
        {120, {{"txt_lv_1", -70}, {"txt_lv_2", 0}, {"txt_lv_0", 70}}},
        {999, {{"txt_lv_9", -70}, {"txt_lv_9", 0}, {"txt_lv_9", 70}}},
        // Three places: longer combos show the highest number they hold.
        {1000, {{"txt_lv_9", -70}, {"txt_lv_9", 0}, {"txt_lv_9", 70}}},
        {1204, {{"txt_lv_9", -70}, {"txt_lv_9", 0}, {"txt_lv_9", 70}}},
        {20017, {{"txt_lv_9", -70}, {"txt_lv_9", 0}, {"txt_lv_9", 70}}},
    };
    // From a long combo down, so stale digit places would show.
    UIController::SetCombo(888);
    for (const auto& c : cases) {
        SCOPED_TRACE("combo " + std::to_string(c.combo));
        UIController::SetCombo(c.combo);
        EXPECT_EQ(Combo(0)->enabled(), !c.digits.empty()) << "the combo label";
        for (size_t place = 1; place < 4; ++place) {
            SCOPED_TRACE("place " + std::to_string(place));
            // Places count from 1, left to right. Combo 15 has two digits, so places 1 and 2 are
            // used and place 3 must be switched off, even though 888 had filled it.
            const bool used = place <= c.digits.size();
            ASSERT_EQ(Combo(place)->enabled(), used);
            if (!used)
                continue;
            const Place& want = c.digits[place - 1];
            ASSERT_NE(Combo(place)->sprite(), nullptr);
            EXPECT_EQ(Combo(place)->sprite()->name, want.sprite);
            EXPECT_FLOAT_EQ(Combo(place)->rectTransform()->anchoredPosition().x, want.x);
            EXPECT_FLOAT_EQ(Combo(place)->rectTransform()->anchoredPosition().y, -70.0f);
        }
    }
}

TEST_F(HudComboTest, TheCountGoesOnPastTheDisplaysCap) {
    StartRound();
    MatchTimes(2);
    // The first match does not count toward the combo, so two matches give 1.
    ASSERT_EQ(InGame::PlayData::combo, 1);
    // Set by hand to reach the limit without a thousand matches; the next match carries the count
    // to 1000 while the images stay at 999.
    InGame::PlayData::combo = 999;
    Match();
    EXPECT_EQ(InGame::PlayData::combo, 1000);
    EXPECT_EQ(InGame::PlayData::max_combo, 1000);
    for (size_t place = 1; place < 4; ++place) {
        ASSERT_NE(Combo(place)->sprite(), nullptr);
        EXPECT_EQ(Combo(place)->sprite()->name, "txt_lv_9");
    }
}

TEST_F(HudComboTest, LabelPopsFromLargerBackToItsSize) {
    UIController::SetCombo(5);
    EXPECT_FLOAT_EQ(Combo(0)->transform().localScale().x, 1.2f);
    // 0.15 s falls inside the shrink, so the scale must lie strictly between both ends; after 0.45
    // s in all it has settled at 1.
    StepSeconds(0.15);
    const float mid = Combo(0)->transform().localScale().x;
    EXPECT_LT(mid, 1.2f);
    EXPECT_GT(mid, 1.0f);
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(Combo(0)->transform().localScale().x, 1.0f);
    // Each new combo pops again.
    UIController::SetCombo(6);
    EXPECT_FLOAT_EQ(Combo(0)->transform().localScale().x, 1.2f);
}

}  // namespace
