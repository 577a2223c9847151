#include <vector>

#include "round_fixture.h"

namespace round_test {
namespace {

using InGame::Bread;
using InGame::Engine;
using InGame::PlayData;
using EBread = InGame::EBread;
using EItem = InGame::EItem;

constexpr size_t BOMB_PLACE = 40;
constexpr size_t SAME_FOOD_PLACE = 20;

// Level 1 draws among two types, so without the re-draws a third piece in a row would
// follow a pair half of the time; with two re-draws it takes three hits in a row, 1/8.
TEST_F(RoundTest, GenerationThirdOfAKindNeedsTheRedrawsToHitToo) {
    int pairs = 0, triples = 0, singles = 0, repeats = 0;
    for (int round = 0; round < 40; ++round) {
        Engine::PlayGame(nullptr);
        // The rail has taken the ten empty places; entries 0 … 59 wait in index order.
        const std::vector<Bread::DataPtr> batch = rail->Queued();
        ASSERT_EQ(batch.size(), 60u);
        for (size_t i = 2; i < batch.size(); ++i) {
            const bool pair = batch[i - 2]->type == batch[i - 1]->type;
            const bool same = batch[i]->type == batch[i - 1]->type;
            if (pair) {
                ++pairs;
                triples += same;
            } else {
                ++singles;
                repeats += same;
            }
        }
        Engine::Clean();
    }
    ASSERT_GT(pairs, 300);
    EXPECT_NEAR(static_cast<double>(triples) / pairs, 0.125, 0.05);
    EXPECT_NEAR(static_cast<double>(repeats) / singles, 0.5, 0.05);
}

// Each equipped item has an even chance per batch, and two passes in a row force it into
// the next one; the counters run on from one round to the next.
TEST_F(RoundTest, GenerationItemPlacesFollowTheirPassCounters) {
    MVUser::Item1_Equip = true;
    MVUser::Item2_Equip = true;
    struct Track {
        size_t place;
        EItem item;
        int counterItem;
        int passesInRow = 0, placed = 0, passed = 0;
    };
    std::vector<Track> tracks{{BOMB_PLACE, EItem::Boomb, 1}, {SAME_FOOD_PLACE, EItem::SameFood, 2}};
    for (int round = 0; round < 60; ++round) {
        const int before[] = {engine->passCount(1), engine->passCount(2)};
        Engine::PlayGame(nullptr);
        const std::vector<Bread::DataPtr> batch = rail->Queued();
        for (Track& track : tracks) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", place " << track.place);
            const int was = before[track.counterItem - 1];
            const int now = engine->passCount(track.counterItem);
            if (batch[track.place]->item == track.item) {
                ++track.placed;
                track.passesInRow = 0;
                EXPECT_EQ(now, 0);
            } else {
                ++track.passed;
                ++track.passesInRow;
                EXPECT_EQ(batch[track.place]->item, EItem::None) << "no coin on an item place";
                EXPECT_EQ(now, was + 1);
                EXPECT_LE(track.passesInRow, 2);
            }
        }
        Engine::Clean();
    }
    for (const Track& track : tracks) {
        EXPECT_GT(track.placed, 15);
        EXPECT_GT(track.passed, 15);
    }
}

TEST_F(RoundTest, GenerationPlacesCoinsOnlyOnEveryFifthEntry) {
    int coins = 0, places = 0;
    for (int round = 0; round < 10; ++round) {
        Engine::PlayGame(nullptr);
        const std::vector<Bread::DataPtr> batch = rail->Queued();
        for (size_t i = 0; i < batch.size(); ++i) {
            const bool coin = batch[i]->item == EItem::Coin;
            if (i % 5 != 0) {
                EXPECT_FALSE(coin) << "entry " << i;
                continue;
            }
            ++places;
            coins += coin;
        }
        Engine::Clean();
    }
    EXPECT_NEAR(static_cast<double>(coins) / places, 0.5, 0.12);
}

// Bombs lose the completions they overtake, so with bombs in every batch the pieces run out
// before the level-up brings more; the rail is topped up instead of showing an empty front.
TEST_F(RoundTest, GenerationBombsNeverLeaveTheFrontEmpty) {
    MVUser::Item1_Equip = true;
    StartRound();
    for (int i = 0; i < 250 && PlayData::IsPlaying; ++i) {
        ASSERT_TRUE(StepUntil([] { return !PlayData::IsPause; }, 400));
        ASSERT_NE(Front()->type(), EBread::None) << "after " << i << " taps";
        Match();
    }
    EXPECT_GT(PlayData::itemCount_3, 1) << "the round met several bombs";
    EXPECT_GT(rail->QueueSize(), 0);
    EXPECT_EQ(roundEnds, 0);
}

}  // namespace
}  // namespace round_test
