/*
 * Launches a headless game in a scratch folder and prints its balance figures as JSON lines. The
 * launch has to succeed first, since the writers read the tables and settings the game has loaded.
 * Where the game computes a figure, such as a gift requirement or the result of a draw, the
 * writers call the game's own function and do not work it out again from the rows.
 */
#include "sim/tables_report.h"

#include <map>
#include <nlohmann/json.hpp>

#include "metagame/popup_cash_shop.h"
#include "metagame/popup_item_buy.h"
#include "metagame/popup_stage_clear.h"
#include "metagame/popup_stage_fail.h"
#include "platform/core/clock.h"
#include "player/ext/extension_method.h"
#include "sim/headless_game.h"
#include "sim/scratch_folder.h"
#include "static_data/bread_level.h"
#include "static_data/daily_bonus.h"
#include "static_data/daily_shop.h"
#include "static_data/game_systems.h"
#include "static_data/point_balance.h"
#include "static_data/server_static.h"

namespace Sim {
namespace {

using Server::Static::GameSystems;

int Setting(GameSystems::ID id) {
    return VelkUtil::ExtensionMethod::IntValue(GameSystems::Get(id));
}

void WriteBreadLevels(std::ostream& out) {
    // The upper bound is the table's highest row, so a gap in the numbering is possible and is
    // passed over.
    for (int level = 1; level <= Server::Static::BreadLevel::MaxLevel(); ++level) {
        const auto row = Server::Static::BreadLevel::Get(level);
        if (row == nullptr)
            continue;
        out << nlohmann::json{{"type", "bread_level"},
                              {"level", level},
                              {"score", row->score},
                              {"piece", row->piece},
                              {"coin", row->coin}}
                   .dump()
            << "\n";
    }
}

void WriteGift(std::ostream& out) {
    nlohmann::json requirements = nlohmann::json::array();
    // `box` outlives the loop on purpose: it stops at the first number without a row. With rows 1
    // to 5, `requirements` holds five figures and `beyond` is the requirement of box 6.
    int box = 1;
    for (; Server::Static::PointBalance::Get(box) != nullptr; ++box)
        requirements.push_back(MetaGame::PopupStageClear::GiftRequirement(box));
    out << nlohmann::json{{"type", "gift"},
                          {"requirements", requirements},
                          {"beyond", MetaGame::PopupStageClear::GiftRequirement(box)},
                          {"bread_pieces",
                           {Setting(GameSystems::ID::POINT_GIFT_BREAD_MIN),
                            Setting(GameSystems::ID::POINT_GIFT_BREAD_MAX)}},
                          {"coins",
                           {Setting(GameSystems::ID::POINT_GIFT_COIN_MIN),
                            Setting(GameSystems::ID::POINT_GIFT_COIN_MAX)}}}
               .dump()
        << "\n";
}

void WritePrices(std::ostream& out) {
    out << nlohmann::json{{"type", "prices"},
                          {"continue", MetaGame::PopupStageFail::ContinueCost()},
                          {"items",
                           {MetaGame::PopupItemBuy::ItemCost(1),
                            MetaGame::PopupItemBuy::ItemCost(2),
                            MetaGame::PopupItemBuy::ItemCost(3)}},
                          {"shop_video_coins", MetaGame::PopupCashShop::VideoCoins()}}
               .dump()
        << "\n";
    for (int slot : Statics::ServerStatic::GetKeys<Server::Static::DailyShop>()) {
        const auto row = Server::Static::DailyShop::Get(slot);
        out << nlohmann::json{{"type", "daily_shop"},
                              {"slot", slot},
                              {"cards", {row->cnt_rnd_begin, row->cnt_rnd_end}},
                              {"cost_factor", row->cost_factor}}
                   .dump()
            << "\n";
    }
}

// Every one of the draws, through the game's own banding of the probabilities.
void WriteDailyBonus(std::ostream& out) {
    using Server::Static::DailyBonus;
    // Counts the draws by row id. A draw that yields no row is counted nowhere, so the counts may
    // add up to less than DRAW_RANGE.
    std::map<int, int> draws;
    for (int draw = 0; draw < DailyBonus::DRAW_RANGE; ++draw) {
        if (const auto row = DailyBonus::RewardForDraw(draw))
            ++draws[row->id];
    }
    // Walks the table's keys and not `draws`, so a row that no draw reaches still gets its line;
    // operator[] then supplies a count of 0.
    for (int id : Statics::ServerStatic::GetKeys<DailyBonus>()) {
        const auto row = Statics::ServerStatic::Get<DailyBonus>(id);
        out << nlohmann::json{{"type", "daily_bonus"},           {"id", id},
                              {"reward_type", row->reward_type}, {"cnt", row->cnt},
                              {"probability", row->probability}, {"draws", draws[id]},
                              {"of", DailyBonus::DRAW_RANGE}}
                   .dump()
            << "\n";
    }
}

}  // namespace

bool TablesReport::Write(std::ostream& out) {
    // The folder comes before the game so that it is removed after the game is destroyed.
    ScratchFolder folder;
    HeadlessGame game(folder.path(), false);
    // No moment is played here, only the launch, so the ads stay off and the time is fixed.
    if (folder.path().empty() || !game.Launch(platform::Clock::FromCivil(2026, 3, 2, 9)))
        return false;
    WriteBreadLevels(out);
    WriteGift(out);
    WritePrices(out);
    WriteDailyBonus(out);
    return true;
}

}  // namespace Sim
