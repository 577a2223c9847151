#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ad_manager.h"
#include "ingame/play_data.h"
#include "metagame/popup_gift.h"
#include "metagame/popup_manager.h"
#include "metagame/popup_stage_clear.h"
#include "metagame/ranking_entry.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/ui/text.h"
#include "shop_test_support.h"
#include "static_data/bread_level.h"
#include "static_data/point_balance.h"
#include "static_data/server_static.h"

namespace stage_clear_test {

// Bread levels of round scores (10, 15, 20, …) and piece needs (level 2 needs 10, level 3
// needs 20); level 10 is the top.
constexpr const char* LEVELS = R"([
  {"id": 1, "lv": 1, "piece": 0, "coin": 0, "score": 10},
  {"id": 2, "lv": 2, "piece": 10, "coin": 100, "score": 15},
  {"id": 3, "lv": 3, "piece": 20, "coin": 200, "score": 20},
  {"id": 9, "lv": 9, "piece": 80, "coin": 900, "score": 45},
  {"id": 10, "lv": 10, "piece": 90, "coin": 1000, "score": 50}
])";
// Boxes 1 and 2 need 10,000 and 12,000 gift points; the others fall back to the default.
constexpr const char* BOXES = R"([{"id": 1, "point": 10000}, {"id": 2, "point": 12000}])";

// The result screen and the gift box as the lobby opens them: the shop fixture's record,
// texts and clock, these tables, and a weekly ranking that answers the rank it is told.
class StageClearFixture : public shop_test::ShopFixture {
protected:
    StageClearFixture() {
        LoadResultTables(CoinRange(100, 201), 3, 7);
        InGame::PlayData::Reset();
        InGame::PlayData::getCash = 0;
        InGame::PlayData::IsPlaying = false;
        rank = 0;
        scores.clear();
        refreshes = 0;
        leaderboards = 0;
        Rankings::RankingEntry::RefreshRanking.Bind(Refresh);
        Rankings::RankingEntry::SetScore.Bind(SetScore);
        Rankings::RankingEntry::ShowLeaderBoard.Bind(ShowLeaderBoard);
    }
    ~StageClearFixture() override {
        Rankings::RankingEntry::RefreshRanking.Unbind(Refresh);
        Rankings::RankingEntry::SetScore.Unbind(SetScore);
        Rankings::RankingEntry::ShowLeaderBoard.Unbind(ShowLeaderBoard);
        platform::Input::Reset();
    }

    static std::string CoinRange(int min, int max) {
        return std::to_string(min) + "," + std::to_string(max);
    }
    // The gift box's ranges: coins from `coins` ("min,max"), pieces from min to max.
    static void LoadResultTables(const std::string& coins, int piecesMin, int piecesMax) {
        const auto comma = coins.find(',');
        LoadTables(R"([
            {"id": 19, "key": "POINT_GIFT_BREAD_MIN", "value": ")" +
                   std::to_string(piecesMin) + R"("},
            {"id": 20, "key": "POINT_GIFT_BREAD_MAX", "value": ")" +
                   std::to_string(piecesMax) + R"("},
            {"id": 21, "key": "POINT_GIFT_COIN_MIN", "value": ")" +
                   coins.substr(0, comma) +
                   R"("},
            {"id": 22, "key": "POINT_GIFT_COIN_MAX", "value": ")" +
                   coins.substr(comma + 1) +
                   R"("},
            {"id": 23, "key": "CONTINUE_COST", "value": "100"}])");
        Statics::ServerStatic::Parse<Server::Static::BreadLevel>(LEVELS);
        Statics::ServerStatic::Parse<Server::Static::PointBalance>(BOXES);
    }

    // The round that just ended: pieces per bread (1 to 8), the best combo and the coins.
    static void Round(const std::vector<std::pair<int, int>>& pieces, int maxCombo, int coins) {
        InGame::PlayData::Reset();
        for (const auto& [bread, count] : pieces)
            *InGame::PlayData::CollectCount(bread) = count;
        InGame::PlayData::max_combo = maxCombo;
        InGame::PlayData::getCash = coins;
        InGame::PlayData::IsPlaying = true;
    }
    static MetaGame::PopupStageClear* Show() {
        return MetaGame::PopupManager::ShowPopup<MetaGame::PopupStageClear>();
    }
    // A touch that begins in the next frame, then that frame.
    static void TouchNextFrame() {
        platform::Input::BeginFrame();
        platform::Input::AddPointerEvent({platform::PointerPhase::Down, {10.0f, 10.0f}, 0});
        platform::testing::StepFrame();
        platform::Input::BeginFrame();
    }
    static bool Shown(const platform::GameObject* object) {
        return object != nullptr && object->activeInHierarchy();
    }
    static bool Shown(const platform::Text* label) {
        return label != nullptr && Shown(&label->gameObject());
    }

    static inline int rank = 0;
    static inline int refreshes = 0;
    static inline int leaderboards = 0;
    static inline std::vector<std::pair<std::string, int>> scores;

private:
    static void ShowLeaderBoard() { ++leaderboards; }
    static void Refresh() {
        ++refreshes;
        MVUser::LastRanking(rank);
    }
    static void SetScore(Rankings::RankingEntry::CALLBACK_BOOLEAN callback, const std::string& name,
                         int score) {
        scores.emplace_back(name, score);
        if (callback)
            callback(true);
    }
};

}  // namespace stage_clear_test
