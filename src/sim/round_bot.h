#pragma once

#include <cstdint>
#include <random>

#include "sim/player_model.h"

namespace InGame {
class FastButton;
}

namespace Sim {

class Finger;
struct RoundRecord;

// Sorts the pieces of a round as its player model says, pressing the round's two sorting
// buttons with a finger: it waits until the front piece can be sorted and both buttons are
// switched on, thinks, then presses the side the piece belongs to, or the other one when the
// model slips. Called around every frame of the round.
class RoundBot {
public:
    RoundBot(PlayerModel model, std::uint64_t seed, Finger& finger);

    // The press of the coming frame, if any.
    void BeforeFrame();
    // What the frame did that the player notices: a new type, a sweep, the time in play.
    void AfterFrame(double frameSeconds);
    // The bot's side of the record: presses, mistakes, seconds of play and of fever.
    void Fill(RoundRecord& record) const;

private:
    enum class Phase { Waiting, Thinking, Pressed };

    static bool Sortable();
    static int TypesInPlay();
    void StartThinking(double now);
    void Press();

    PlayerModel model_;
    std::mt19937_64 rng_;
    Finger& finger_;
    Phase phase_ = Phase::Waiting;
    double due_ = 0.0;
    int framesSincePress_ = 0;
    int typesSeen_ = 0;
    bool hesitateNext_ = false;
    int sweepsSeen_ = 0;
    int sweepRunLeft_ = 0;
    int framesSinceWrong_ = 1 << 20;
    bool wasPlaying_ = false;
    bool endedByMiss_ = false;
    int presses_ = 0;
    int wrongPresses_ = 0;
    double seconds_ = 0.0;
    double feverSeconds_ = 0.0;
};

}  // namespace Sim
