/*
 * These tests play the gift popup as a player would: open it, pick a box, perhaps watch a video
 * for a second pick, then close it. What a box gave is measured from outside, by comparing the
 * coins and bread pieces in the player record before and after the pick, and is then held against
 * the texts, icons and gauges on the popup. Contents are random, so a test that needs bread tries
 * seeds until a box holds some, and the coin test narrows the reward kinds instead. The fixture
 * counts how often the opener's close callback ran, since the popup refuses to close before a
 * pick.
 */
#include "metagame/popup_gift.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/ad_manager.h"
#include "app/ads_test_support.h"
#include "metagame/gift_box_wobble.h"
#include "metagame/popup_alert.h"
#include "metagame/popup_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/rect_transform.h"
#include "platform/services/analytics.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player/mv_user.h"
#include "stage_clear_test_support.h"

namespace MetaGame {
namespace {

using metagame_test::StepSeconds;

// What one pick gave: coins, or pieces of a bread.
struct Gain {
    int coins = 0;
    int bread = 0;
    int pieces = 0;
};

struct GiftTest : stage_clear_test::StageClearFixture {
    GiftTest() {
        // The expected texts in these tests are the Korean ones, so the language is fixed before a
        // popup opens.
        root->SetLanguage(App::ELanguage::Ko);
        platform::CanvasScaler::SetCurrent(480, 800);
    }

    PopupGift* Open() {
        auto* gift = PopupManager::ShowPopup<PopupGift>();
        gift->event_close = [this] { ++closes; };
        return gift;
    }
    // Reads the player record before and after the pick, so it reports what was really paid rather
    // than what the popup shows. A refused pick changes nothing and returns all zeros. Coins and
    // pieces are both filled in, so a box that wrongly paid both would show.
    static Gain Pick(PopupGift* gift, int idx) {
        const int cash = MVUser::Cash();
        // Nine slots let the bread numbers 1 to 8 index the array directly; slot 0 is unused.
        std::array<int, 9> pieces{};
        for (int bread = 1; bread <= 8; ++bread)
            pieces[static_cast<size_t>(bread)] = MVUser::BreadCnt(bread);
        gift->OnSelectItem(idx);
        Gain gain{MVUser::Cash() - cash, 0, 0};
        for (int bread = 1; bread <= 8; ++bread) {
            const int more = MVUser::BreadCnt(bread) - pieces[static_cast<size_t>(bread)];
            if (more != 0)
                gain = {gain.coins, bread, more};
        }
        return gain;
    }
    // Opens boxes, a fresh gift box each time, until one holds bread.
    Gain PickBread(PopupGift*& gift) {
        // The pointer is passed by reference because the popup that finally held bread stays open
        // for the caller to inspect. Boxes with coins are closed, which is allowed since a pick
        // was made, and given time to fade. The retries do not use up the gift count, as counting
        // a box is the opener's job.
        for (int seed = 1; seed < 60; ++seed) {
            // Seeded before opening, because the previews are already drawn when the popup opens,
            // and a fixed seed makes every run try the same boxes.
            platform::Random::InitState(static_cast<std::uint32_t>(seed));
            gift = Open();
            const Gain gain = Pick(gift, 1);
            if (gain.bread > 0)
                return gain;
            gift->OnClose();
            StepSeconds(0.5);
        }
        ADD_FAILURE() << "no bread in 60 boxes";
        return {};
    }
    // True only when all the boxes wobble. A false result therefore means that at least one has
    // stopped, not that all have.
    static bool Animating(const PopupGift* gift) {
        for (const GiftBoxWobble* wobble : gift->m_Ani) {
            if (!wobble->enabled())
                return false;
        }
        return true;
    }

    int closes = 0;
};

TEST_F(GiftTest, TheFirstFiveBoxesGiveFourPiecesOfBreadThenTheRangeDecides) {
    // The upper bound is exclusive, so 9 and 10 always give 9 pieces, which cannot be confused
    // with the fixed 4.
    LoadResultTables(CoinRange(100, 201), 9, 10);
    // Counts 4 and 5 sit on either side of the limit: with 4 gifts behind it the box is the fifth
    // and gives 4 pieces, with 5 behind it the range applies and gives 9.
    const struct { int giftCount, pieces; } cases[] = {{0, 4}, {3, 4}, {4, 4}, {5, 9}, {12, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.giftCount);
        MVUser::GiftCount(c.giftCount);
        PopupGift* gift = nullptr;
        const Gain gain = PickBread(gift);
        EXPECT_EQ(gain.pieces, c.pieces);
        EXPECT_EQ(gain.coins, 0);
        EXPECT_EQ(Text(gift->m_RewardCnt[0]), "x" + std::to_string(c.pieces));
        CloseAll();
    }
}

TEST_F(GiftTest, ACoinBoxPaysFromTheCoinRange) {
    LoadResultTables(CoinRange(100, 101), 3, 7);
    // Only the coin kind, so every box is a coin box.
    PopupManager::GetPopup<PopupGift>()->m_RewardType.resize(1);
    for (int idx : {1, 2, 3}) {
        SCOPED_TRACE(idx);
        MVUser::Cash(7);
        PopupGift* gift = Open();
        // A plus sign marks a preview and an x marks a reward that was won. The range from 100 up
        // to but not including 101 makes both amounts 100, and 7 coins become 107.
        EXPECT_EQ(Text(gift->m_RewardCnt[0]), "+100") << "the preview";
        const Gain gain = Pick(gift, idx);
        EXPECT_EQ(gain.coins, 100);
        EXPECT_EQ(MVUser::Cash(), 107);
        // OnSelectItem counts boxes from 1 and the arrays from 0, so box 3 is checked at position
        // 2.
        EXPECT_EQ(Text(gift->m_RewardCnt[static_cast<size_t>(idx - 1)]), "x100");
        EXPECT_FALSE(gift->m_BreadGauges[static_cast<size_t>(idx - 1)]->activeSelf());
        CloseAll();
    }
}

// The pieces gauge fills towards the next level; a bread at the top level shows MAX, full.
TEST_F(GiftTest, ABreadBoxShowsThePiecesAgainstTheNextLevel) {
    LoadResultTables(CoinRange(100, 201), 3, 4);
    const struct {
        const char* name;
        int level, held;
        const char* text;
        float width;
    } cases[] = {
        {"3 of 10", 1, 0, "3/10", 130.0f},
        {"enough for level 2", 1, 7, "레벨업 가능", 200.0f},
        {"3 of 20 for level 3", 2, 0, "3/20", 115.0f},
        {"the top level", 10, 0, "MAX", 200.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Five earlier gifts put the box past the fixed 4 pieces, so the range of 3 up to 4 gives
        // exactly 3.
        MVUser::GiftCount(5);
        // Every bread alike, so whichever the box holds tells the same.
        for (int bread = 1; bread <= 8; ++bread) {
            MVUser::BreadLV(bread, c.level);
            MVUser::BreadCnt(bread, c.held);
        }
        PopupGift* gift = nullptr;
        const Gain gain = PickBread(gift);
        EXPECT_EQ(gain.pieces, 3);
        EXPECT_EQ(MVUser::BreadCnt(gain.bread), c.held + 3) << "the pieces are kept";
        EXPECT_TRUE(gift->m_BreadGauges[0]->activeSelf());
        EXPECT_EQ(Text(gift->m_BreadCnts[0]), c.text);
        EXPECT_FLOAT_EQ(gift->m_BreadCntGauges[0]->sizeDelta().x, c.width);
        EXPECT_FLOAT_EQ(gift->m_BreadCntGauges[0]->sizeDelta().y, 72.0f);
        CloseAll();
    }
}

// One pick, then a second only for a video; then every box shows what it held.
TEST_F(GiftTest, TheSecondPickTakesAVideoAndThenEveryBoxIsRevealed) {
    // Events pile up across tests, and the list compared at the end has to start empty.
    platform::Analytics::Reset();
    PopupGift* gift = Open();
    EXPECT_TRUE(Animating(gift));
    Pick(gift, 1);
    EXPECT_TRUE(gift->m_Extra->activeSelf());
    EXPECT_TRUE(gift->m_Close->activeSelf());
    EXPECT_FALSE(gift->m_OK->activeSelf());
    EXPECT_FALSE(Animating(gift));
    // The second box stays locked until a video has been watched, so this pick must neither count
    // nor pay.
    const Gain nothing = Pick(gift, 2);
    EXPECT_EQ(gift->selectCount(), 1) << "a second box right after the first does nothing";
    EXPECT_EQ(nothing.coins + nothing.pieces, 0);

    // No video is loaded yet, so the button stays and the ad count is 0. The press is still
    // logged, which is why its two events appear twice in the list below.
    gift->OnExtra();
    EXPECT_TRUE(gift->m_Extra->activeSelf()) << "no video loaded: nothing changes";
    EXPECT_EQ(MVUser::RewardAdsCount(), 0);
    ads_test::LoadVideo();
    gift->OnExtra();
    ads_test::FinishVideo();
    EXPECT_EQ(MVUser::RewardAdsCount(), 1);
    EXPECT_FALSE(gift->m_Extra->activeSelf());
    EXPECT_FALSE(gift->m_Close->activeSelf()) << "no button closes until the second pick";
    EXPECT_FALSE(gift->m_OK->activeSelf());
    EXPECT_TRUE(Animating(gift));
    // The video unlocks one more pick but not the box already opened, so the count stays at 1 and
    // the boxes remain open for choosing.
    Pick(gift, 1);
    EXPECT_EQ(gift->selectCount(), 1) << "the same box twice does nothing";

    // Read before the reveal, so that the check below proves the unpicked box shows the amount it
    // had all along and not a new draw.
    const std::string preview = Text(gift->m_RewardCnt[1]);
    Pick(gift, 3);
    EXPECT_EQ(gift->selectCount(), 2);
    EXPECT_TRUE(gift->m_OK->activeSelf());
    EXPECT_FALSE(gift->m_Extra->activeSelf());
    for (size_t pos = 0; pos < PopupGift::BOXES; ++pos) {
        SCOPED_TRACE(pos);
        // Boxes 1 and 3 were picked, which are positions 0 and 2; position 1 is the one left and
        // gets the grey icon and the plus sign.
        const bool picked = pos != 1;
        EXPECT_FALSE(gift->m_GiftCover[pos]->enabled());
        EXPECT_EQ(gift->m_RewardIconGray[pos]->enabled(), !picked);
        EXPECT_EQ(gift->m_RewardIcon[pos]->enabled(), picked);
        EXPECT_TRUE(gift->m_RewardCnt[pos]->enabled());
        EXPECT_EQ(Text(gift->m_RewardCnt[pos]).front(), picked ? 'x' : '+');
    }
    EXPECT_EQ(Text(gift->m_RewardCnt[1]), preview);
    EXPECT_EQ(gift->m_RewardCnt[1]->color(), platform::Color::FromRgb(0xE5, 0x39, 0x35));
    Pick(gift, 2);
    EXPECT_EQ(gift->selectCount(), 2);

    std::vector<std::string> events;
    // A box event is replaced by its box parameter, so one list shows both the order and the
    // boxes. Pick 1 is logged as box_2 and pick 3 as box_4, and the refused picks leave no entry.
    for (const auto& event : platform::Analytics::Events())
        events.push_back(event.name == "point_box_open" ? event.params["box"].get<std::string>()
                                                        : event.name);
    EXPECT_EQ(events,
              (std::vector<std::string>{"box_2", "ui_gift_bonus_extra", "ui_gift_click_ads",
                                        "ui_gift_bonus_extra", "ui_gift_click_ads", "box_4"}));
}

// With the ads off no video can ever pay for the second box: it is not offered, and the first
// pick is the whole gift box.
TEST_F(GiftTest, WithTheAdsOffOnePickIsAllAndNoExtraIsOffered) {
    ads_test::AdsOff();
    PopupGift* gift = Open();
    Pick(gift, 1);
    EXPECT_FALSE(gift->m_Extra->activeSelf());
    EXPECT_TRUE(gift->m_Close->activeSelf());
    const Gain nothing = Pick(gift, 2);
    EXPECT_EQ(gift->selectCount(), 1);
    EXPECT_EQ(nothing.coins + nothing.pieces, 0);
    gift->OnClose();
    EXPECT_EQ(closes, 1);
}

TEST_F(GiftTest, ClosingBeforeAPickIsRefusedWithANote) {
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "close");
        PopupGift* gift = Open();
        byBackKey ? root->CloseCurrentPopup() : gift->OnClose();
        // The cast gives null when the top popup is not an alert, for example when the gift popup
        // closed or nothing was opened over it, and the ASSERT then stops before the note is used.
        auto* note = dynamic_cast<PopupAlert*>(PopupManager::GetCurrentPopup());
        ASSERT_NE(note, nullptr);
        EXPECT_NE(static_cast<Popup*>(note), gift);
        EXPECT_EQ(Text(note->m_Contents),
                  "아직 보상을 선택하지 않았습니다.\n보상을 선택해 주세요.");
        EXPECT_EQ(Text(note->m_Label_BtnOK), "확인");
        EXPECT_EQ(closes, 0);
        note->OnOk();
        // Confirming the note removes the note alone, so the player is back at the unopened boxes
        // and the opener has heard nothing.
        EXPECT_EQ(PopupManager::GetCurrentPopup(), gift);
        CloseAll();
    }
}

// The OK button closes through OnClose, so the opener hears of it and counts the box.
TEST_F(GiftTest, BothButtonsCloseThroughOnCloseAndTheRecordIsSaved) {
    for (const char* button : {"ok", "close"}) {
        SCOPED_TRACE(button);
        closes = 0;
        MVUser::GiftPoint(12345);
        PopupGift* gift = Open();
        scene.TakeEffects();
        Pick(gift, 2);
        // The points are spent by the pick itself, not by closing, so they are already 0 while the
        // popup is open.
        EXPECT_EQ(MVUser::GiftPoint(), 0);
        // After the coin sound when the box held coins.
        const std::vector<std::string> effects = scene.TakeEffects();
        ASSERT_FALSE(effects.empty());
        EXPECT_EQ(effects.back(), "LevelDone2");
        // The OK button appears after the second pick, so that round has to watch a video and pick
        // again, while the close button is there after the first.
        if (std::string(button) == "ok") {
            ads_test::LoadVideo();
            gift->OnExtra();
            ads_test::FinishVideo();
            Pick(gift, 3);
        }
        StepSeconds(0.5);
        // Clicks the real button through the event system, so the check covers its wiring as well
        // as the handler.
        ASSERT_TRUE(platform::EventSystem::Click(std::string(button) == "ok" ? *gift->m_OK
                                                                             : *gift->m_Close));
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(PopupManager::GetPopupCount(), 0);
        StepSeconds(0.5);
        EXPECT_FALSE(MVUser::IsDirty());
    }
}

TEST_F(GiftTest, OpeningAgainStartsWithThreeClosedBoxes) {
    PopupGift* gift = Open();
    Pick(gift, 1);
    gift->OnClose();
    StepSeconds(0.5);
    // The popup object is reused, so everything the last round changed has to be put back on
    // opening: the count, the buttons, the covers, the rewards and the gauges.
    gift = Open();
    EXPECT_EQ(gift->selectCount(), 0);
    EXPECT_FALSE(gift->m_Close->activeSelf());
    EXPECT_FALSE(gift->m_Extra->activeSelf());
    EXPECT_FALSE(gift->m_OK->activeSelf());
    EXPECT_TRUE(Animating(gift));
    for (size_t pos = 0; pos < PopupGift::BOXES; ++pos) {
        EXPECT_TRUE(gift->m_GiftCover[pos]->enabled());
        EXPECT_FALSE(gift->m_RewardIcon[pos]->enabled());
        EXPECT_FALSE(gift->m_RewardCnt[pos]->enabled());
        EXPECT_FALSE(gift->m_BreadGauges[pos]->activeSelf());
    }
    // The right to close must be reset too. If the earlier pick still counted, this call would
    // close the popup instead of being refused.
    gift->OnClose();
    EXPECT_EQ(PopupManager::GetCurrentPopup() == gift, false) << "refused: a note on top";
}

}  // namespace
}  // namespace MetaGame
