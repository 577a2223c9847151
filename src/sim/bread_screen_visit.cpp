/*
 * Drives one visit to the bread screen through taps and wheel turns on the headless game, while
 * reading coins, levels and pieces from the player's data. Visit opens the screen from the
 * stage-clear popup, spends on upgrades, buys cards, runs the upgrade pass again because cards add
 * pieces, and closes. Each step taps something and then steps frames until the effect shows, so
 * the next step starts from a known state. The first failure stores its reason in error_ and comes
 * back through the callers as false.
 */
#include "sim/bread_screen_visit.h"

#include <set>
#include <tuple>

#include "metagame/bread_progress.h"
#include "metagame/cell_bread_level_up.h"
#include "metagame/daily_card_shop.h"
#include "metagame/popup_bread_levelup.h"
#include "metagame/popup_level_up.h"
#include "metagame/popup_stage_clear.h"
#include "platform/core/game_object.h"
#include "platform/ui/recycling_list.h"
#include "player/mv_user.h"
#include "sim/day_record.h"
#include "sim/headless_game.h"
#include "sim/screens.h"
#include "static_data/bread_level.h"

namespace Sim {
namespace {

using MetaGame::BreadProgress;
using MetaGame::PopupBreadLevelup;

// Wheel turns to bring a row into reach: eight rows in a list that shows three and a half.
constexpr int SCROLL_ATTEMPTS = 16;
constexpr int FRAMES_AFTER_WHEEL = 3;

PopupBreadLevelup* Screen() {
    return Screens::Front<PopupBreadLevelup>();
}

platform::GameObject* ScreenButton(std::string_view name) {
    const PopupBreadLevelup* screen = Screen();
    return screen != nullptr ? Screens::Descendant(screen->gameObject(), name) : nullptr;
}

// Takes the zero-based bread index, which is also what the card shop's item_types hold.
bool AtMaximum(int idx) {
    return BreadProgress::NextLevel(BreadProgress::Level(idx)) == nullptr;
}

}  // namespace

// Returns false in every case, so a caller can end with `return closed || Fail(...)`.
bool BreadScreenVisit::Fail(std::string why) {
    error_ = Screens::Stuck(std::move(why));
    return false;
}

bool BreadScreenVisit::Visit(DayRecord& day) {
    // The && matters: the wait for the screen starts only after the tap has landed. The button is
    // looked up again on each attempt, since the popup may not be in front yet.
    const bool opened =
        game_.TapWhenReachable(
            [] {
                const auto* clear = Screens::Front<MetaGame::PopupStageClear>();
                return clear != nullptr && clear->m_Bottom != nullptr
                           ? clear->m_Bottom->FindChild("Bread")
                           : nullptr;
            },
            Screens::SCREEN_SECONDS) &&
        game_.StepUntil(Screens::InFront<PopupBreadLevelup>, Screens::SCREEN_SECONDS);
    if (!opened)
        return Fail("the bread screen did not open");
    if (!UpgradeAll(day))
        return false;
    // The paid slots are the ones numbered below VIDEO_SLOT, so this loop relies on the video slot
    // coming after them.
    for (int slot = 0; slot < MetaGame::DailyCardShop::VIDEO_SLOT; ++slot) {
        if (!BuyCard(slot, day))
            return false;
    }
    if (videos_ && !BuyCard(MetaGame::DailyCardShop::VIDEO_SLOT, day))
        return false;
    return UpgradeAll(day) && Close();
}

bool BreadScreenVisit::UpgradeAll(DayRecord& day) {
    // The set lives for one pass only. A row skipped before the cards are bought is tried again in
    // the second pass, and counted again if it is still out of reach.
    std::set<int> unreachable;
    // Each turn either raises a bread's level or adds a bread to the skip set, so the loop runs
    // out of candidates. The choice is made afresh each time because an upgrade changes both the
    // cash and the levels.
    while (const auto idx = NextUpgrade(unreachable)) {
        if (platform::GameObject* button = ReachRow(*idx)) {
            if (!Upgrade(*idx, button, day))
                return false;
            continue;
        }
        // A row whose button no finger reaches is left for the next visit, and counted.
        unreachable.insert(*idx);
        ++day.unreachableUpgrades;
    }
    return true;
}

// The cheapest step first: the lowest level, then the lower price, then the first bread.
std::optional<int> BreadScreenVisit::NextUpgrade(const std::set<int>& skip) {
    std::optional<std::tuple<int, int, int>> best;
    for (int idx = 0; idx < BreadProgress::BREADS; ++idx) {
        if (skip.count(idx) > 0)
            continue;
        const int level = BreadProgress::Level(idx);
        const auto next = BreadProgress::NextLevel(level);
        if (next == nullptr || BreadProgress::Pieces(idx) < next->piece ||
            MVUser::Cash() < next->coin)
            continue;
        // Tuples compare field by field, so (2, 500, 6) beats (3, 100, 0) on level, and (2, 300,
        // 5) beats (2, 500, 1) on price. The index comes last and settles ties.
        const auto option = std::make_tuple(level, next->coin, idx);
        if (!best || option < *best)
            best = option;
    }
    if (!best)
        return std::nullopt;
    return std::get<2>(*best);
}

bool BreadScreenVisit::Upgrade(int idx, platform::GameObject* button, DayRecord& day) {
    // BreadProgress counts breads from 0 and MVUser from 1, so index 0 here is bread 1 there.
    const int bread = idx + 1;
    // Level and cash are read before the first tap, as the baseline for the wait and for the price
    // below.
    const int level = MVUser::BreadLV(bread);
    const int cash = MVUser::Cash();
    if (!game_.TapWhenReachable([button] { return button; }, Screens::SCREEN_SECONDS) ||
        !game_.StepUntil(Screens::InFront<MetaGame::PopupLevelUp>, Screens::SCREEN_SECONDS))
        return Fail("the level-up dialog of bread " + std::to_string(bread) + " did not open");
    // Success is judged by the stored level rising above the baseline, not by the tap on the
    // dialog's button having landed.
    const bool upgraded = game_.TapWhenReachable(
                              [] {
                                  const auto* dialog = Screens::Front<MetaGame::PopupLevelUp>();
                                  return dialog != nullptr ? dialog->SubmitButton() : nullptr;
                              },
                              Screens::SCREEN_SECONDS) &&
                          game_.StepUntil([bread, level] { return MVUser::BreadLV(bread) > level; },
                                          Screens::SCREEN_SECONDS);
    if (!upgraded)
        return Fail("the upgrade of bread " + std::to_string(bread) + " did not take");
    // The price is measured, not looked up: cash of 500 before and 380 after books 120 coins.
    day.coinsOnUpgrades += cash - MVUser::Cash();
    ++day.upgrades;
    const bool closed =
        game_.TapWhenReachable([] { return Screens::Child<MetaGame::PopupLevelUp>("Card/Close"); },
                               Screens::SCREEN_SECONDS) &&
        game_.StepUntil(Screens::InFront<PopupBreadLevelup>, Screens::SCREEN_SECONDS);
    return closed || Fail("the level-up dialog did not close");
}

// The row's upgrade button, once the wheel has brought it where a finger reaches it: as it
// stands, else from the top of the list down a notch at a time.
platform::GameObject* BreadScreenVisit::ReachRow(int idx) {
    for (int attempt = 0; attempt < SCROLL_ATTEMPTS; ++attempt) {
        PopupBreadLevelup* screen = Screen();
        if (screen == nullptr || screen->m_TableList == nullptr)
            return nullptr;
        platform::GameObject& list = screen->m_TableList->gameObject();
        // The cells are gathered again on each attempt and matched by _idx, since a turn of the
        // wheel can change which rows they show. A cell counts only if a tap at its button's
        // centre would land.
        for (const auto* cell : list.GetComponentsInChildren<MetaGame::CellBreadLevelUp>()) {
            if (cell->_idx == idx && game_.finger().CanReach(cell->m_OnBtn))
                return cell->m_OnBtn;
        }
        // Attempt 0 looks at the list as it stands, then turns eight notches up to get back to the
        // top. Attempt 1 looks from there, and each later one looks a notch further down. The last
        // look, attempt 15, therefore comes after 14 downward notches.
        game_.finger().Wheel(&list,
                             attempt == 0 ? static_cast<float>(BreadProgress::BREADS) : -1.0f);
        for (int k = 0; k < FRAMES_AFTER_WHEEL; ++k)
            game_.Step();
    }
    return nullptr;
}

// A paid slot while the coins are there; the video slot for a video. A bread at the top
// level gains nothing from cards, so the player leaves its slot.
bool BreadScreenVisit::BuyCard(int slot, DayRecord& day) {
    const PopupBreadLevelup* screen = Screen();
    if (screen == nullptr)
        return Fail("the bread screen went away");
    const auto i = static_cast<size_t>(slot);
    const MetaGame::ShopData& shop = screen->_data;
    const bool video = slot == MetaGame::DailyCardShop::VIDEO_SLOT;
    // A slot with nothing worth buying or too few coins is a normal outcome, so it returns true
    // and the visit goes on.
    if (shop.IsBought(slot) || AtMaximum(shop.item_types[i]) ||
        (!video && MVUser::Cash() < shop.item_costs[i]))
        return true;
    const int cash = MVUser::Cash();
    // The card count is copied before the tap, so the amount booked is the one that was on offer.
    const int cards = shop.item_cnts[i];
    // Paid slot 0 gives "BuyItem0" and slot 1 "BuyItem1"; the video slot has a name without a
    // number.
    const std::string name = video ? "BuyItemWithAds" : "BuyItem" + std::to_string(slot);
    // The screen is fetched again on every check. While something else is in front the check is
    // simply false and the wait goes on, which for the video slot has its own longer limit.
    const bool bought =
        game_.TapWhenReachable([&name] { return ScreenButton(name); }, Screens::SCREEN_SECONDS) &&
        game_.StepUntil(
            [slot] {
                const PopupBreadLevelup* open = Screen();
                return open != nullptr && open->_data.IsBought(slot);
            },
            video ? Screens::VIDEO_SECONDS : Screens::SCREEN_SECONDS);
    if (!bought)
        return Fail("card slot " + std::to_string(slot) + " could not be bought");
    day.coinsOnCards += cash - MVUser::Cash();
    day.piecesFromCards += cards;
    return true;
}

bool BreadScreenVisit::Close() {
    // The visit must end with the stage-clear popup in front again, because the round's way home
    // continues after it.
    const bool closed =
        game_.TapWhenReachable([] { return Screens::Child<PopupBreadLevelup>("Card/Close"); },
                               Screens::SCREEN_SECONDS) &&
        game_.StepUntil(Screens::InFront<MetaGame::PopupStageClear>, Screens::SCREEN_SECONDS);
    return closed || Fail("the bread screen did not close");
}

}  // namespace Sim
