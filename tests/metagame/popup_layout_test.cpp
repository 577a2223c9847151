/*
 * Checks the geometry and the object paths of the popups against a canvas of 480 by 800. A table
 * names the buttons and captions of each case, and one test walks it, activating a popup,
 * measuring its rectangles and hiding it again. Another test checks that the label fields of three
 * popups point at the objects with the expected names. Scripts look objects up by these paths, so
 * renaming or moving a child has to be matched in the table.
 */
#include <gtest/gtest.h>

#include <array>

#include "metagame/layout/popup_layer_layout.h"
#include "metagame/popup_alert.h"
#include "metagame/popup_confirm.h"
#include "metagame/popup_manager.h"
#include "metagame/popup_tutorial.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/text.h"
#include "popup_test_support.h"

namespace MetaGame {
namespace {

using platform::GameObject;
using platform::Rect;

// Takes corner 0 as the one with the smallest x and y and corner 2 as the opposite one, so their
// difference is the size.
Rect CanvasRect(const GameObject& object) {
    auto c = object.rectTransform()->WorldCorners();
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

// The comparisons are strict, so rectangles that merely touch do not overlap: one from x 0 to 88
// and one starting at x 88 fail the test 88 < 88.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// One arrangement of a popup whose listed buttons may be on screen together. A popup with
// alternative buttons needs one case for each alternative, or the overlap check would compare
// buttons that share a place.
struct PopupCase {
    const char* name;
    std::vector<const char*> buttons;  // paths under the popup, each with a caption child
    std::vector<const char*> captions;
};

// What scripts tap and read: every handler's button and every label a field holds.
const PopupCase CASES[] = {
    {"PopupAlert", {"Card/Ok", "Card/Close"}, {"Card/Ok/Label_BtnOK"}},
    {"PopupConfirm",
     {"Card/Left", "Card/Right", "Card/Close"},
     {"Card/Left/Label_BtnLeft", "Card/Right/Label_BtnRight"}},
    {"PopupTutorial", {"Card/Ok", "Card/Close"}, {"Card/Ok/Label_BtnOK"}},
    {"PopupItemShop",
     {"Card/SelectItem1", "Card/SelectItem2", "Card/SelectItem3", "Card/Ok", "Card/Close"},
     {"Card/Ok/Label_BtnOK", "Card/SelectItem1/Count", "Card/SelectItem3/Equipped/Label"}},
    {"PopupItemBuy", {"Card/Ok", "Card/Close"}, {"Card/Ok/Cost"}},
    {"PopupCashShop", {"Card/Ads", "Card/Close"}, {"Card/Ads/Label_Ads", "Card/AdWait/AdTimer"}},
    // The extra-bonus pill takes the OK pill's place: one of them shows.
    {"PopupRewardAlert", {"Card/Ok", "Card/Close"}, {"Card/Ok/Label_BtnOK"}},
    {"PopupRewardAlert",
     {"Card/ExtraBonus", "Card/Close"},
     {"Card/ExtraBonus/Label_ExtraBonus_T", "Card/ExtraBonus/Label_ExtraBonus_B"}},
};

struct LayoutTest : ::testing::Test {
    // The limits of 480 and 800 in the checks below repeat this size and must change with it.
    LayoutTest() { platform::CanvasScaler::SetCurrent(480, 800); }
    metagame_test::SoundScene scene;
    PopupManager* manager = PopupLayerLayout::Build(nullptr);
};

TEST_F(LayoutTest, EveryPopupIsLaidOutForThumbsInsideThePortraitScreen) {
    for (const PopupCase& c : CASES) {
        SCOPED_TRACE(c.name);
        GameObject* popup = manager->gameObject().FindChild(c.name);
        ASSERT_NE(popup, nullptr);
        // Activated directly, not through ShowPopup, so neither the popup stack nor an opening
        // animation plays a part in the measuring.
        popup->SetActive(true);
        // Compares addresses, so the field must hold the very object under this path and not just
        // one of the same name.
        EXPECT_EQ(popup->FindChild("Card/Ribbon/Title"),
                  &popup->GetComponent<Popup>()->m_Title->gameObject());
        EXPECT_EQ(popup->FindChild("Card/Contents"),
                  &popup->GetComponent<Popup>()->m_Contents->gameObject());
        Rect ribbon = CanvasRect(*popup->FindChild("Card/Ribbon"));
        // The ribbon at its widest, as the longest title makes it.
        float widest = 340.0f;
        // Widens about the centre: a ribbon 200 wide at x 140 has its centre at 240, so at 340
        // wide it runs from 70 to 410.
        ribbon = {ribbon.x + ribbon.width / 2 - widest / 2, ribbon.y, widest, ribbon.height};
        EXPECT_GE(ribbon.y + ribbon.height, 0.0f);
        EXPECT_LE(ribbon.y + ribbon.height, 800.0f);
        // The buttons measured so far. Each new one is compared with the earlier ones, which
        // covers every pair in the case once.
        std::vector<Rect> taken;
        for (const char* path : c.buttons) {
            SCOPED_TRACE(path);
            GameObject* object = popup->FindChild(path);
            ASSERT_NE(object, nullptr);
            EXPECT_NE(object->GetComponent<platform::Button>(), nullptr);
            Rect r = CanvasRect(*object);
            // 88 canvas units is the least size for a thumb, and it holds for the whole hit area,
            // including that of the close X.
            EXPECT_GE(r.width, 88.0f);
            EXPECT_GE(r.height, 88.0f);
            // The close X's hit area may reach past the edge; its picture may not.
            bool close = std::string_view(path).ends_with("Close");
            // A close button must have a child named Icon, since the result is used without a null
            // check. Other buttons are held to the screen with their full area.
            Rect inside = close ? CanvasRect(*object->FindChild("Icon")) : r;
            EXPECT_GE(inside.x, 0.0f);
            EXPECT_LE(inside.x + inside.width, 480.0f);
            EXPECT_GE(inside.y, 0.0f);
            EXPECT_LE(inside.y + inside.height, 800.0f);
            for (const Rect& other : taken)
                EXPECT_FALSE(Overlap(r, other));
            if (close) {
                // Tests the picture and not the hit area, so the invisible margin of the X may lie
                // over the ribbon.
                EXPECT_FALSE(Overlap(inside, ribbon)) << "the widest ribbon runs under the X";
            }
            taken.push_back(r);
        }
        for (const char* path : c.captions) {
            SCOPED_TRACE(path);
            GameObject* object = popup->FindChild(path);
            ASSERT_NE(object, nullptr);
            EXPECT_NE(object->GetComponent<platform::Text>(), nullptr);
        }
        // Leaves the popup hidden for the next case, which may be the same popup with its other
        // button.
        popup->SetActive(false);
    }
}

TEST_F(LayoutTest, TheFieldsPointAtTheLaidOutLabels) {
    auto* alert = PopupManager::GetPopup<PopupAlert>();
    auto* confirm = PopupManager::GetPopup<PopupConfirm>();
    auto* tutorial = PopupManager::GetPopup<PopupTutorial>();
    // Checks by name that each field was wired to its own label. In the confirmation this would
    // catch the left and right labels being swapped.
    EXPECT_EQ(alert->m_Label_BtnOK->gameObject().name(), "Label_BtnOK");
    EXPECT_EQ(tutorial->m_Label_BtnOK->gameObject().name(), "Label_BtnOK");
    EXPECT_EQ(confirm->m_Label_BtnLeft->gameObject().name(), "Label_BtnLeft");
    EXPECT_EQ(confirm->m_Label_BtnRight->gameObject().name(), "Label_BtnRight");
}

}  // namespace
}  // namespace MetaGame
