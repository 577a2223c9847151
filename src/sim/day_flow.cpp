/*
 * Plays one day of a simulated player, from launching the game to closing it, and writes one JSON
 * line per finished round and one for the day. PlayDay seeds the random draws, launches, collects
 * the bonus and the shop video, then plays the rounds, each followed by a visit to the bread
 * screen. Coins are credited to their sources by comparing cash before and after a step, so those
 * readings must enclose that step alone. Any failure ends the day at once with the reason in
 * error_, and the day's line is then not written. The count of rounds and the round of the first
 * upgrade live in the object and carry over from day to day.
 */
#include "sim/day_flow.h"

#include "app/ad_manager.h"
#include "metagame/popup_alert.h"
#include "metagame/popup_cash_shop.h"
#include "metagame/popup_reward_alert.h"
#include "metagame/ui_controller.h"
#include "platform/core/random.h"
#include "player/mv_user.h"
#include "sim/bread_screen_visit.h"
#include "sim/day_record.h"
#include "sim/headless_game.h"
#include "sim/round_flow.h"
#include "sim/round_record.h"
#include "sim/screens.h"
#include "sim/sim_runner.h"

namespace Sim {
namespace {

using MetaGame::PopupRewardAlert;

// A notice may follow a reward as it closes; the lobby counts as reached once it stays.
constexpr double SETTLE_SECONDS = 0.5;
// Bounds the passes of the loop in DismissRewards. A pass spent settling at the title or tapping
// the extra uses one up too.
constexpr int MAX_POPUPS = 8;

}  // namespace

bool DayFlow::Fail(std::string why) {
    error_ = Screens::Stuck(std::move(why));
    return false;
}

bool DayFlow::PlayDay(int dayNumber, platform::LocalTime morning, std::ostream& out) {
    // The morning's draws (the card shop, the daily bonus) come from the day's own seed, not
    // from whatever the process drew before, so a day plays the same on any worker.
    const long long dayIndex = static_cast<long long>(player_) * options_.days + (dayNumber - 1);
    // Days are numbered across players: with 30 days each, player 2's day 5 has index 2 * 30 + 4 =
    // 64. The seed is shifted right by 32 bits to fit the 32-bit state.
    platform::Random::InitState(static_cast<std::uint32_t>(
        SimRunner::BotSeed(SimRunner::GameSeed(options_.seed, dayIndex)) >> 32));
    if (!game_.Launch(morning))
        return Fail("the game did not start on day " + std::to_string(dayNumber));
    DayRecord day;
    day.player = player_;
    day.day = dayNumber;
    // The bonus comes before the shop video, and both leave the game at the title, where the
    // rounds start.
    if (!ClaimDailyBonus(day) || (options_.videos && !WatchShopVideo(day)))
        return false;
    for (int round = 0; round < options_.roundsPerDay; ++round) {
        if (!PlayRound(round, day, out))
            return false;
    }
    // The closing coins, levels and pieces are read while the game is still running, since Close
    // shuts the program down and resets its registered state.
    day.ReadPlayer();
    day.firstUpgradeRound = firstUpgradeRound_;
    out << day.ToJson().dump() << "\n";
    game_.Close();
    return true;
}

bool DayFlow::ClaimDailyBonus(DayRecord& day) {
    if (!MetaGame::UIController::IsDailyBonusAvailable())
        return true;
    // This has to come before the button is tapped, and before the cash is read, so that the trip
    // to the shop stays outside the bonus's sum.
    if (options_.videos && !LoadVideo())
        return false;
    const int cash = MVUser::Cash();
    if (!game_.TapWhenReachable(Screens::DailyBonusButton, Screens::SCREEN_SECONDS))
        return Fail("the daily bonus button did not come");
    if (!DismissRewards(options_.videos))
        return false;
    // With videos on, this includes whatever the popup's extra paid.
    day.coinsFromBonus += MVUser::Cash() - cash;
    return true;
}

bool DayFlow::OpenCashShop() {
    const bool opened =
        game_.TapWhenReachable(Screens::CoinCounterPlus, Screens::SCREEN_SECONDS) &&
        game_.StepUntil(Screens::InFront<MetaGame::PopupCashShop>, Screens::SCREEN_SECONDS);
    return opened || Fail("the cash shop did not open");
}

bool DayFlow::CloseCashShop() {
    const bool closed =
        game_.TapWhenReachable([] { return Screens::Child<MetaGame::PopupCashShop>("Card/Close"); },
                               Screens::SCREEN_SECONDS) &&
        game_.StepUntil(Screens::AtTheTitle, Screens::SCREEN_SECONDS);
    return closed || Fail("the cash shop did not close");
}

// The bonus's popup offers its extra only if a video is loaded as it opens, and nothing asks
// for one before the bonus itself: the player opens the cash shop, which does, and waits.
bool DayFlow::LoadVideo() {
    if (App::AdManager::IsLoadedRewardBasedVideo())
        return true;
    if (!OpenCashShop())
        return false;
    if (!game_.StepUntil(App::AdManager::IsLoadedRewardBasedVideo, Screens::VIDEO_SECONDS))
        return Fail("no video loaded for the daily bonus");
    return CloseCashShop();
}

// Every hour the cash shop pays a video; the day's first visit is the one the player makes.
bool DayFlow::WatchShopVideo(DayRecord& day) {
    const int cash = MVUser::Cash();
    if (!OpenCashShop())
        return false;
    // No frame runs between OpenCashShop seeing the popup in front and this line, so the pointer
    // is used without a null check.
    const auto* shop = Screens::Front<MetaGame::PopupCashShop>();
    // With the button absent or hidden there is no video to take; the shop is closed again and the
    // day goes on.
    if (shop->m_AdsBtn != nullptr && shop->m_AdsBtn->activeSelf()) {
        // Four steps in order: tap the button, wait out the video until its reward popup shows,
        // tap Ok, and wait for the shop to be in front again. CloseCashShop needs that last state.
        const bool paid =
            game_.TapWhenReachable(
                [] {
                    const auto* open = Screens::Front<MetaGame::PopupCashShop>();
                    return open != nullptr ? open->m_AdsBtn : nullptr;
                },
                Screens::SCREEN_SECONDS) &&
            game_.StepUntil(Screens::InFront<PopupRewardAlert>, Screens::VIDEO_SECONDS) &&
            game_.TapWhenReachable([] { return Screens::Child<PopupRewardAlert>("Card/Ok"); },
                                   Screens::SCREEN_SECONDS) &&
            game_.StepUntil(Screens::InFront<MetaGame::PopupCashShop>, Screens::SCREEN_SECONDS);
        if (!paid)
            return Fail("the cash shop's video did not pay");
    }
    day.coinsFromVideos += MVUser::Cash() - cash;
    return CloseCashShop();
}

// Each pass waits for the title, a reward popup or a notice, and deals with whichever is there.
// Taking the extra is tried once, then each popup is closed through its Ok button.
bool DayFlow::DismissRewards(bool takeExtra) {
    for (int step = 0; step < MAX_POPUPS; ++step) {
        const bool shown = game_.LookUntil(
            [] {
                return Screens::AtTheTitle() || Screens::InFront<PopupRewardAlert>() ||
                       Screens::InFront<MetaGame::PopupAlert>();
            },
            Screens::VIDEO_SECONDS);
        if (!shown)
            return Fail("a reward popup did not come");
        if (Screens::AtTheTitle()) {
            // The title can show for a moment between two popups. Only if it is still there after
            // half a second, 30 frames, is the sequence taken as finished.
            game_.StepSeconds(SETTLE_SECONDS);
            if (Screens::AtTheTitle())
                return true;
            continue;
        }
        const auto* reward = Screens::Front<PopupRewardAlert>();
        if (reward != nullptr && takeExtra && game_.finger().CanReach(reward->m_ExtarBonus)) {
            // Cleared before the tap, so a later popup is closed and not asked for an extra again.
            // The tap's result is not needed, as the next pass looks at what is in front anyway.
            takeExtra = false;
            game_.TapWhenReachable([reward] { return reward->m_ExtarBonus; },
                                   Screens::SCREEN_SECONDS);
            continue;
        }
        const auto ok = reward != nullptr ? Screens::Child<PopupRewardAlert>("Card/Ok")
                                          : Screens::Child<MetaGame::PopupAlert>("Card/Ok");
        if (!game_.TapWhenReachable([ok] { return ok; }, Screens::SCREEN_SECONDS))
            return Fail("a reward popup could not be closed");
    }
    return Fail("the reward popups did not end");
}

bool DayFlow::PlayRound(int round, DayRecord& day, std::ostream& out) {
    // Rounds are numbered across all players and days: with 30 days of 10 rounds, player 1's day
    // 3, round 4 is (1 * 30 + 2) * 10 + 4 = 324. The plan's seed comes from this number and the
    // options' seed, not from earlier rounds.
    const long long index =
        (static_cast<long long>(player_) * options_.days + (day.day - 1)) * options_.roundsPerDay +
        round;
    const RoundPlan plan = SimRunner::PlanFor(options_, SimRunner::GameSeed(options_.seed, index));
    RoundFlow flow(game_, plan, options_.videos);
    RoundRecord record;
    record.index = index;
    record.player = player_;
    record.day = day.day;
    const bool played = flow.Play(record);
    // Collected before the result is checked, so a round that got stuck still sets broken_. The
    // list also holds breaks from frames stepped since the previous round's collection.
    for (const std::string& line : game_.TakeBroken())
        record.broken.push_back(line);
    broken_ |= !record.broken.empty();
    if (!played) {
        error_ = flow.error();
        return false;
    }
    // Written before the bread visit, so the round's line stands even if that visit fails.
    out << record.ToJson().dump() << "\n";
    ++roundsPlayed_;
    ++day.rounds;
    day.coinsFromRounds += record.coins;
    if (flow.giftOpened()) {
        ++day.boxes;
        day.coinsFromGifts += flow.giftCoins();
        day.piecesFromGifts += flow.giftPieces();
    }
    // The visit belongs between the round and GoHome, because it opens from the stage-clear popup
    // and returns to it.
    BreadScreenVisit visit(game_, options_.videos);
    if (!visit.Visit(day)) {
        error_ = visit.error();
        return false;
    }
    // roundsPlayed_ already includes this round, so an upgrade after the very first round stores
    // 1, leaving 0 free to mean none yet.
    if (firstUpgradeRound_ == 0 && day.upgrades > 0)
        firstUpgradeRound_ = static_cast<int>(roundsPlayed_);
    if (!flow.GoHome()) {
        error_ = flow.error();
        return false;
    }
    return true;
}

}  // namespace Sim
