/*
 * Drives one round through the game's own screens by waiting for a button to be reachable, tapping
 * it and waiting for the screen that should follow. Play runs the steps in a fixed order: item
 * shop, round, record, result screen. PlayTheRound hands the frames to a RoundBot and steps in
 * only for the continue offer, and FinishResult works through whatever lies between the result
 * sheet and its bottom bar. The first step that times out stores its reason in error_ and returns
 * false, which ends the steps after it.
 */
#include "sim/round_flow.h"

#include <string_view>

#include "ingame/play_data.h"
#include "ingame/ui_controller.h"
#include "metagame/bread_progress.h"
#include "metagame/item_stock.h"
#include "metagame/popup_alert.h"
#include "metagame/popup_gift.h"
#include "metagame/popup_item_buy.h"
#include "metagame/popup_item_shop.h"
#include "metagame/popup_manager.h"
#include "metagame/popup_stage_clear.h"
#include "metagame/ui_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/ui/text.h"
#include "player/mv_user.h"
#include "sim/headless_game.h"
#include "sim/round_bot.h"
#include "sim/round_record.h"
#include "sim/screens.h"

namespace Sim {
namespace {

using InGame::PlayData;
using MetaGame::PopupGift;
using MetaGame::PopupStageClear;
using MetaGame::PopupStageFail;

// 60 s and 15 s of clock, the slides, item sequences and the fail sequences that stop it.
constexpr double ROUND_SECONDS = 400.0;
// The player reads the offer before answering it.
constexpr double REACTION_SECONDS = 0.5;
// The sheet takes a tap to skip once it has run a fifth of its course.
constexpr double SKIP_AFTER_SECONDS = 0.8;
// The stage-clear interstitial loads at once when the ads answer at once.
constexpr double INTERSTITIAL_SECONDS = 1.0;

// Breads are numbered from 1. OpenGiftBox calls this before and after the box and takes the
// difference as the pieces won.
int PiecesHeld() {
    int pieces = 0;
    for (int bread = 1; bread <= RoundRecord::BREADS; ++bread)
        pieces += MVUser::BreadCnt(bread);
    return pieces;
}

}  // namespace

// The seed is read from plan_, not from the parameter, which has been moved from by then; this
// needs plan_ declared before rng_ in the class. The XOR gives the gift box picks a different
// sequence from the RoundBot's, which starts from the plain botSeed.
RoundFlow::RoundFlow(HeadlessGame& game, RoundPlan plan, bool videos)
    : game_(game), plan_(std::move(plan)), videos_(videos), rng_(plan_.botSeed ^ 0x9e3779b9u) {}

// Returns false in every case, so a caller can write "return Fail(...)" or "condition ||
// Fail(...)".
bool RoundFlow::Fail(std::string why) {
    error_ = Screens::Stuck(std::move(why));
    return false;
}

bool RoundFlow::GoHome() {
    const bool home = game_.TapWhenReachable(
                          [] {
                              const auto* clear = Screens::Front<PopupStageClear>();
                              return clear != nullptr ? clear->m_Home : nullptr;
                          },
                          Screens::SCREEN_SECONDS) &&
                      game_.StepUntil(Screens::AtTheTitle, Screens::SCREEN_SECONDS);
    return home || Fail("the result screen did not lead home");
}

bool RoundFlow::Play(RoundRecord& record) {
    // Cleared first, so a Play that fails or meets no gift box does not report the box of an
    // earlier round.
    giftCoins_ = giftPieces_ = 0;
    giftOpened_ = false;
    if (!OpenItemShop())
        return false;
    // Goes through the unwanted items too, so that one still equipped from before is switched off.
    for (int item = 1; item <= MetaGame::ItemStock::COUNT; ++item) {
        if (!Equip(item, plan_.items.contains(item)))
            return false;
    }
    // Read before the round because the result screen adds its total to these points. With 120
    // before and 170 after, Record gets a total of 50.
    const int giftPointBefore = MVUser::GiftPoint();
    // Seeded after the items are settled, so draws made while equipping them do not shift the ones
    // that follow.
    platform::Random::InitState(plan_.gameSeed);
    if (!game_.TapWhenReachable([] { return Screens::Child<MetaGame::PopupItemShop>("Card/Ok"); },
                                Screens::SCREEN_SECONDS))
        return Fail("the item shop's start button did not come");
    // Noted before play: Record calls the shield used when it was equipped here and no longer is
    // at the end.
    record.shieldEquipped = MetaGame::ItemStock::IsEquipped(3);
    if (!PlayTheRound(record))
        return false;
    // Comes before FinishResult, so the gift point difference is taken before a gift box can be
    // opened.
    Record(record, giftPointBefore);
    return FinishResult();
}

bool RoundFlow::OpenItemShop() {
    if (!game_.TapWhenReachable([] { return Screens::PlayButton(); }, Screens::SCREEN_SECONDS))
        return Fail("the lobby's play button did not come");
    if (!game_.StepUntil(Screens::InFront<MetaGame::PopupItemShop>, Screens::SCREEN_SECONDS))
        return Fail("the item shop did not open");
    return true;
}

// An item the player does not own is bought in the item shop's offer, which equips it.
bool RoundFlow::Equip(int item, bool wanted) {
    const std::string select = "Card/SelectItem" + std::to_string(item);
    // A pass checks, then taps, and the next pass sees the result. For an item not owned, pass one
    // taps it and accepts the offer, and pass two finds it equipped and returns. The check after
    // the loop covers the third tap.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (MetaGame::ItemStock::IsEquipped(item) == wanted)
            return true;
        if (!game_.TapWhenReachable(
                [&select] { return Screens::Child<MetaGame::PopupItemShop>(select); },
                Screens::SCREEN_SECONDS))
            return Fail("the item shop's item " + std::to_string(item) + " did not come");
        if (!Screens::InFront<MetaGame::PopupItemBuy>())
            continue;
        if (!game_.TapWhenReachable(
                [] { return Screens::Child<MetaGame::PopupItemBuy>("Card/Ok"); },
                Screens::SCREEN_SECONDS) ||
            !game_.StepUntil(Screens::InFront<MetaGame::PopupItemShop>, Screens::SCREEN_SECONDS))
            return Fail("the item offer for item " + std::to_string(item) + " did not close");
    }
    return MetaGame::ItemStock::IsEquipped(item) == wanted ||
           Fail("item " + std::to_string(item) + " could not be equipped");
}

bool RoundFlow::PlayTheRound(RoundRecord& record) {
    RoundBot bot(plan_.model, plan_.botSeed, game_.finger());
    bool continued = false;
    // The limit counts passes of the loop, so an answered offer costs one pass however many frames
    // AnswerOffer steps.
    const auto limit = static_cast<long long>(ROUND_SECONDS / HeadlessGame::FRAME);
    for (long long frame = 0; frame < limit; ++frame) {
        // The only way out with success. The bot's figures and the continued flag reach the record
        // here, so a round that runs into the limit leaves them unset.
        if (Screens::InFront<PopupStageClear>()) {
            bot.Fill(record);
            record.continued = continued;
            return true;
        }
        if (InGame::UIController::IsOfferOpen() && Screens::InFront<PopupStageFail>()) {
            if (!AnswerOffer(continued))
                return false;
            continue;
        }
        // The order matters: a press made before the step is input for that frame, and AfterFrame
        // reads the state the frame left behind.
        bot.BeforeFrame();
        game_.Step();
        bot.AfterFrame(HeadlessGame::FRAME);
    }
    return Fail("the round did not end");
}

// The offer shows either the coin button or, when a video is ready, the video button.
bool RoundFlow::AnswerOffer(bool& continued) {
    game_.StepSeconds(REACTION_SECONDS);
    // At most one continuation is bought in a round; a second offer is closed even when the plan
    // buys.
    const bool extend = plan_.buyContinue && !continued;
    const bool answered = game_.TapWhenReachable(
        [extend] {
            const auto* offer = Screens::Front<PopupStageFail>();
            if (offer == nullptr || !extend)
                return Screens::Child<PopupStageFail>("Card/Close");
            return offer->m_Coin != nullptr && offer->m_Coin->activeSelf() ? offer->m_Coin
                                                                           : offer->m_Ad;
        },
        Screens::SCREEN_SECONDS);
    if (!answered)
        return Fail("the continue offer's buttons did not come");
    if (extend) {
        // The round goes on once the player has read that the continuation was granted.
        if (!game_.StepUntil(Screens::InFront<MetaGame::PopupAlert>, Screens::VIDEO_SECONDS) ||
            !game_.TapWhenReachable([] { return Screens::Child<MetaGame::PopupAlert>("Card/Ok"); },
                                    Screens::SCREEN_SECONDS))
            return Fail("the continuation's notice did not come");
        // Set only after the notice is dismissed, so the record counts continuations that were
        // granted, not just asked for.
        continued = true;
    }
    // Waits after a refusal as well as a purchase. If the offer still counted as open,
    // PlayTheRound would answer it again, and after a purchase that second answer would be a
    // refusal.
    return game_.StepUntil([] { return !InGame::UIController::IsOfferOpen(); },
                           Screens::SCREEN_SECONDS) ||
           Fail("the continue offer did not close");
}

void RoundFlow::Record(RoundRecord& record, int giftPointBefore) const {
    record.seed = plan_.gameSeed;
    record.score = PlayData::score;
    record.bestCombo = PlayData::max_combo;
    record.level = PlayData::currentLevel;
    record.coins = PlayData::getCash;
    // Bread numbers run from 1 and the array from 0, so bread 8 goes to index 7.
    for (int bread = 1; bread <= RoundRecord::BREADS; ++bread)
        record.collected[static_cast<size_t>(bread - 1)] = *PlayData::CollectCount(bread);
    record.sweeps = PlayData::itemCount_2;
    record.bombs = PlayData::itemCount_3;
    record.playtime = PlayData::playtime;
    record.shieldUsed = record.shieldEquipped && !MetaGame::ItemStock::IsEquipped(3);
    // The result screen adds its total to the gift points as it opens.
    record.total = MVUser::GiftPoint() - giftPointBefore;
    // Gives every bread the score of the same level and has the result sheet's own sum work out
    // the total, once for each level asked for.
    for (int level : plan_.totalsAtLevels) {
        std::array<int, PopupStageClear::BREADS> points{};
        points.fill(MetaGame::BreadProgress::Score(level));
        record.totalsAtLevel[level] = PopupStageClear::SheetTotal(points);
    }
}

bool RoundFlow::FinishResult() {
    game_.StepSeconds(SKIP_AFTER_SECONDS);
    if (const auto* clear = Screens::Front<PopupStageClear>())
        game_.finger().Touch(clear->m_Contents != nullptr ? &clear->m_Contents->gameObject()
                                                          : &clear->gameObject());
    // An interstitial and a gift box can each come before the bottom bar, and each takes a pass.
    // With both, pass one may open the box, pass two close the interstitial and pass three find
    // the bar.
    for (int step = 0; step < 4; ++step) {
        const auto* clear = Screens::Front<PopupStageClear>();
        if (clear == nullptr)
            return Fail("the result screen went away");
        const bool ready = game_.LookUntil(
            [this, clear] {
                return (clear->m_Bottom != nullptr && clear->m_Bottom->activeInHierarchy()) ||
                       game_.finger().CanReach(clear->m_GiftOn) ||
                       (videos_ && Screens::InterstitialClose() != nullptr);
            },
            Screens::SCREEN_SECONDS);
        if (!ready)
            return Fail("the result screen's buttons did not come");
        // Looked at before the bottom bar, so a bar already showing does not end the loop while an
        // interstitial is up.
        if (videos_ && Screens::InterstitialClose() != nullptr) {
            CloseInterstitial();
            continue;
        }
        if (clear->m_Bottom != nullptr && clear->m_Bottom->activeInHierarchy())
            return !videos_ || AwaitInterstitial();
        if (!OpenGiftBox())
            return false;
    }
    return Fail("the result screen's bottom bar did not come");
}

// The interstitial comes as the bottom bar does, once it has loaded; the player closes it.
bool RoundFlow::AwaitInterstitial() {
    // No interstitial within the wait is not a failure; the round then ends normally.
    if (game_.LookUntil([] { return Screens::InterstitialClose() != nullptr; },
                        INTERSTITIAL_SECONDS))
        return CloseInterstitial();
    return true;
}

bool RoundFlow::CloseInterstitial() {
    const bool closed =
        game_.TapWhenReachable(Screens::InterstitialClose, Screens::SCREEN_SECONDS) &&
        game_.LookUntil([] { return Screens::InterstitialClose() == nullptr; },
                        Screens::SCREEN_SECONDS);
    return closed || Fail("the interstitial did not close");
}

bool RoundFlow::OpenGiftBox() {
    // Cash and pieces are noted before the box opens, so the gift is whatever both have grown by
    // once it is closed.
    const int cashBefore = MVUser::Cash();
    const int piecesBefore = PiecesHeld();
    if (!game_.TapWhenReachable(
            [] {
                const auto* clear = Screens::Front<PopupStageClear>();
                return clear != nullptr ? clear->m_GiftOn : nullptr;
            },
            Screens::SCREEN_SECONDS) ||
        !game_.StepUntil(Screens::InFront<PopupGift>, Screens::SCREEN_SECONDS))
        return Fail("the gift box did not open");
    const int first = std::uniform_int_distribution<int>(0, PopupGift::BOXES - 1)(rng_);
    if (!Pick(first))
        return false;
    if (videos_) {
        if (!game_.TapWhenReachable(
                [] {
                    const auto* gift = Screens::Front<PopupGift>();
                    return gift != nullptr ? gift->m_Extra : nullptr;
                },
                Screens::SCREEN_SECONDS))
            return Fail("the gift box's video button did not come");
        // Watched: the box waits for its second pick, with no way out until then.
        if (!game_.StepUntil(
                [] {
                    const auto* gift = Screens::Front<PopupGift>();
                    return gift != nullptr && !gift->m_Extra->activeSelf() &&
                           !gift->m_Close->activeSelf();
                },
                Screens::VIDEO_SECONDS))
            return Fail("the gift box's video did not pay");
        // Steps one or two boxes on from the first, wrapping round. If BOXES is 3, a first pick of
        // 2 leads to (2 + 1) % 3 = 0 or (2 + 2) % 3 = 1, so the opened box is not picked again.
        const int second =
            (first + 1 + std::uniform_int_distribution<int>(0, 1)(rng_)) % PopupGift::BOXES;
        if (!Pick(second))
            return false;
    }
    const auto* gift = Screens::Front<PopupGift>();
    if (gift == nullptr)
        return Fail("the gift box went away before it was left");
    // The way out depends on the path: the OK button after a second pick, the close button when no
    // video was watched.
    platform::GameObject* leave = videos_ ? gift->m_OK : gift->m_Close;
    if (!game_.TapWhenReachable([leave] { return leave; }, Screens::SCREEN_SECONDS) ||
        !game_.StepUntil(Screens::InFront<PopupStageClear>, Screens::SCREEN_SECONDS))
        return Fail("the gift box did not close");
    // Set only once the result screen is back in front; a failure on the way leaves the zeros from
    // Play.
    giftOpened_ = true;
    giftCoins_ = MVUser::Cash() - cashBefore;
    giftPieces_ = PiecesHeld() - piecesBefore;
    return true;
}

// The box index counts from 0. The popup is looked up afresh on each try, and null means there is
// nothing to tap yet.
bool RoundFlow::Pick(int box) {
    return game_.TapWhenReachable(
               [box] {
                   const auto* gift = Screens::Front<PopupGift>();
                   return gift != nullptr ? gift->m_Reward[static_cast<size_t>(box)] : nullptr;
               },
               Screens::SCREEN_SECONDS) ||
           Fail("the gift box's boxes did not come");
}

}  // namespace Sim
