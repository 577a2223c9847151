#pragma once

#include <memory>
#include <string>

#include "metagame/daily_card_shop.h"
#include "metagame/popup_bread_levelup.h"
#include "metagame/popup_manager.h"
#include "platform/core/atomic_file.h"
#include "platform/core/random.h"
#include "platform/render/sprite.h"
#include "player/ext/json_record.h"
#include "shop_test_support.h"
#include "static_data/bread_level.h"
#include "static_data/daily_shop.h"

namespace bread_test {

// Levels 1 to 10: the upgrade to level 4 takes 10 pieces and 300 coins, to level 5 12 and
// 500; points per piece 24 at level 3, 27 at 4, 30 at 5.
constexpr const char* BREAD_LEVEL = R"([
    {"id": 1, "lv": 1, "piece": 0, "coin": 0, "score": 20},
    {"id": 2, "lv": 2, "piece": 4, "coin": 100, "score": 22},
    {"id": 3, "lv": 3, "piece": 6, "coin": 200, "score": 24},
    {"id": 4, "lv": 4, "piece": 10, "coin": 300, "score": 27},
    {"id": 5, "lv": 5, "piece": 12, "coin": 500, "score": 30},
    {"id": 6, "lv": 6, "piece": 16, "coin": 700, "score": 33},
    {"id": 7, "lv": 7, "piece": 20, "coin": 900, "score": 36},
    {"id": 8, "lv": 8, "piece": 28, "coin": 1200, "score": 40},
    {"id": 9, "lv": 9, "piece": 35, "coin": 1600, "score": 45},
    {"id": 10, "lv": 10, "piece": 45, "coin": 2000, "score": 50}])";

// Slot 0: 3 to 5 cards at 40 coins each; slot 1: 1 to 3 at 30; the video slot: 1 to 3.
constexpr const char* DAILY_SHOP = R"([
    {"id": 1, "cnt_rnd_begin": 3, "cnt_rnd_end": 6, "cost_type": 1, "cost_factor": 40},
    {"id": 2, "cnt_rnd_begin": 1, "cnt_rnd_end": 4, "cost_type": 1, "cost_factor": 30},
    {"id": 3, "cnt_rnd_begin": 1, "cnt_rnd_end": 4, "cost_type": 0, "cost_factor": 0}])";

// The shops' fixture with the bread tables above, a seeded generator, and a stand-in
// sprite for each bread so a test can tell which one a picture shows.
class BreadFixture : public shop_test::ShopFixture {
protected:
    BreadFixture() {
        Statics::ServerStatic::Parse<Server::Static::BreadLevel>(BREAD_LEVEL);
        Statics::ServerStatic::Parse<Server::Static::DailyShop>(DAILY_SHOP);
        platform::Random::InitState(11);
        auto* screen = MetaGame::PopupManager::GetPopup<MetaGame::PopupBreadLevelup>();
        for (int idx = 0; idx < MetaGame::ShopData::BREADS; ++idx) {
            auto sprite = std::make_shared<platform::Sprite>();
            sprite->name = "bread" + std::to_string(idx);
            screen->m_BreadImgs[static_cast<size_t>(idx)] = sprite;
            screen->m_BreadIcons[static_cast<size_t>(idx)] = sprite;
        }
    }

    // A shop of bread `types` with `counts` cards at `costs`, made at `made` (the text the
    // file stores), written as the game writes it.
    static MetaGame::ShopData WriteShop(const std::string& made, std::vector<std::int32_t> types,
                                        std::vector<std::int32_t> counts,
                                        std::vector<std::int32_t> costs,
                                        std::vector<std::int32_t> buys = {0, 0, 0}) {
        MetaGame::ShopData data;
        data.lastRefreshTime = made;
        data.item_types = std::move(types);
        data.item_cnts = std::move(counts);
        data.item_costs = std::move(costs);
        data.item_buys = std::move(buys);
        EXPECT_TRUE(platform::AtomicFile::Write(MetaGame::DailyCardShop::FilePath(),
                                                VelkUtil::JsonRecord::ToJson(data)));
        return data;
    }
    // The shop as the file holds it now; a default record when it does not read.
    static MetaGame::ShopData StoredShop() {
        auto text = platform::AtomicFile::Read(MetaGame::DailyCardShop::FilePath());
        auto data = text ? VelkUtil::JsonRecord::FromJson<MetaGame::ShopData>(*text) : std::nullopt;
        return data.value_or(MetaGame::ShopData{});
    }
    static platform::LocalTime On(int month, int day, int hour, int minute = 0, int second = 0) {
        return platform::Clock::FromCivil(2026, month, day, hour, minute, second);
    }
    static void SetClockTo(platform::LocalTime t) { platform::Clock::Set(t); }
};

}  // namespace bread_test
