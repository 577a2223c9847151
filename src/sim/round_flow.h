#pragma once

#include <random>
#include <string>

#include "sim/round_plan.h"

namespace MetaGame {
class Popup;
}

namespace Sim {

class HeadlessGame;
struct RoundRecord;

// One round as a player goes through it from the lobby: the play button, the items in the
// item shop, the round itself, the continue offer, the result screen (skipped by a tap once
// it can be) and, when its gauge is full, the gift box. It ends on the result screen with its
// bottom buttons shown, and leaves the way back to the caller.
class RoundFlow {
public:
    RoundFlow(HeadlessGame& game, RoundPlan plan, bool videos);

    // False, with the reason in error(), when a screen did not come or a button never
    // became reachable.
    bool Play(RoundRecord& record);
    const std::string& error() const { return error_; }
    // From the result screen by its home button to the title; false, with the reason in
    // error(), when it did not lead there.
    bool GoHome();

    // The coins and pieces the gift box gave, when it opened.
    int giftCoins() const { return giftCoins_; }
    int giftPieces() const { return giftPieces_; }
    bool giftOpened() const { return giftOpened_; }

private:
    bool Fail(std::string why);
    bool OpenItemShop();
    bool Equip(int item, bool wanted);
    bool PlayTheRound(RoundRecord& record);
    bool AnswerOffer(bool& continued);
    void Record(RoundRecord& record, int giftPointBefore) const;
    bool FinishResult();
    bool AwaitInterstitial();
    bool CloseInterstitial();
    bool OpenGiftBox();
    bool Pick(int box);

    HeadlessGame& game_;
    RoundPlan plan_;
    bool videos_ = false;
    std::mt19937_64 rng_;
    std::string error_;
    int giftCoins_ = 0;
    int giftPieces_ = 0;
    bool giftOpened_ = false;
};

}  // namespace Sim
