#include "sim/round_bot.h"

#include <algorithm>

#include "ingame/bread.h"
#include "ingame/engine.h"
#include "ingame/fast_button.h"
#include "ingame/play_data.h"
#include "ingame/rail.h"
#include "ingame/ui_controller.h"
#include "platform/core/time.h"
#include "sim/finger.h"
#include "sim/round_record.h"

namespace Sim {
namespace {

using InGame::Engine;
using InGame::PlayData;

constexpr int MAX_TYPES = 8;
// A press shows in the round two frames later: the button fires a frame after the touch.
constexpr int PRESS_SETTLE_FRAMES = 2;
// A miss stops the clock when the button fires, and the timer ends the round a frame later.
constexpr int MISS_END_FRAMES = 4;

const InGame::Bread* Front() {
    const Engine* engine = Engine::singleton;
    if (engine == nullptr || engine->m_BreadRail == nullptr ||
        engine->m_BreadRail->m_Breads.empty())
        return nullptr;
    return engine->m_BreadRail->m_Breads.front();
}

bool FrontIsRight() {
    const auto& right = Engine::singleton->right();
    return std::find(right.begin(), right.end(), Front()->type()) != right.end();
}

InGame::FastButton* Button(bool right) {
    const InGame::UIController* hud = InGame::UIController::singleton;
    if (hud == nullptr)
        return nullptr;
    return right ? hud->m_RightBtn : hud->m_LeftBtn;
}

}  // namespace

RoundBot::RoundBot(PlayerModel model, std::uint64_t seed, Finger& finger)
    : model_(std::move(model)), rng_(seed), finger_(finger) {}

// What a player waits for: a piece in front, the rail at rest and the round taking presses.
bool RoundBot::Sortable() {
    const Engine* engine = Engine::singleton;
    if (engine == nullptr || !PlayData::IsPlaying || PlayData::IsPause || engine->introRunning())
        return false;
    const InGame::Bread* front = Front();
    const InGame::FastButton* left = Button(false);
    const InGame::FastButton* right = Button(true);
    return front != nullptr && front->type() != InGame::EBread::None && left != nullptr &&
           right != nullptr && left->AcceptsPointer() && right->AcceptsPointer();
}

int RoundBot::TypesInPlay() {
    return std::min(PlayData::currentLevel + 1, MAX_TYPES);
}

void RoundBot::BeforeFrame() {
    const double now = platform::Time::RealtimeSinceStartup();
    if (phase_ == Phase::Pressed && ++framesSincePress_ >= PRESS_SETTLE_FRAMES)
        phase_ = Phase::Waiting;
    if (phase_ == Phase::Waiting && Sortable())
        StartThinking(now);
    if (phase_ == Phase::Thinking && now >= due_) {
        if (Sortable())
            Press();
        else
            phase_ = Phase::Waiting;
    }
}

void RoundBot::StartThinking(double now) {
    const bool run = sweepRunLeft_ > 0;
    double think = model_.Think(rng_, TypesInPlay(), run);
    if (hesitateNext_) {
        think += model_.hesitate;
        hesitateNext_ = false;
    }
    due_ = now + think;
    phase_ = Phase::Thinking;
}

void RoundBot::Press() {
    const bool run = sweepRunLeft_ > 0;
    const bool wrong = model_.Misses(rng_, TypesInPlay(), run);
    const bool right = FrontIsRight() != wrong;
    phase_ = Phase::Pressed;
    framesSincePress_ = 0;
    // Where the button is, as a finger presses it: the event system decides what it hits.
    finger_.Touch(&Button(right)->gameObject());
    if (run)
        --sweepRunLeft_;
    ++presses_;
    wrongPresses_ += wrong ? 1 : 0;
    if (wrong)
        framesSinceWrong_ = 0;
}

void RoundBot::AfterFrame(double frameSeconds) {
    if (PlayData::currentLevel >= 1) {
        const int types = TypesInPlay();
        // A type that joins makes the player look twice; a new round starts at two.
        if (typesSeen_ > 0 && types > typesSeen_)
            hesitateNext_ = true;
        typesSeen_ = types;
    }
    if (PlayData::itemCount_2 > sweepsSeen_) {
        sweepsSeen_ = PlayData::itemCount_2;
        const Engine* engine = Engine::singleton;
        sweepRunLeft_ = engine != nullptr && engine->m_BreadRail != nullptr
                            ? static_cast<int>(engine->m_BreadRail->m_Breads.size())
                            : 0;
    }
    // A clock that stops right after a wrong press was stopped by it.
    ++framesSinceWrong_;
    if (wasPlaying_ && !PlayData::IsPlaying)
        endedByMiss_ = framesSinceWrong_ <= MISS_END_FRAMES;
    wasPlaying_ = PlayData::IsPlaying;
    if (PlayData::IsPlaying) {
        seconds_ += frameSeconds;
        if (Engine::IsFever)
            feverSeconds_ += frameSeconds;
    }
}

void RoundBot::Fill(RoundRecord& record) const {
    record.presses = presses_;
    record.wrongPresses = wrongPresses_;
    record.seconds = seconds_;
    record.feverSeconds = feverSeconds_;
    record.endedByMiss = endedByMiss_;
}

}  // namespace Sim
