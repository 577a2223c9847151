#pragma once

#include <algorithm>

#include "game_bench_support.h"
#include "ingame/bread.h"
#include "ingame/engine.h"
#include "ingame/play_data.h"
#include "ingame/rail.h"
#include "ingame/round_automation.h"
#include "ingame/ui_controller.h"
#include "metagame/popup_manager.h"
#include "metagame/popup_stage_fail.h"
#include "platform/automation/automation_registry.h"
#include "platform/core/random.h"

namespace bench {

// Plays rounds of a booted headless game through the game's own entry points, as the driver
// and a player would: the registered PlayGame call, the sorting buttons' OnLeft / OnRight,
// the continue offer's answer.
class RoundDriver {
public:
    // A correct sort every this many frames keeps the combo, the fever and the levels
    // moving, as a quick player would, without the slides taking every frame.
    static constexpr int SORT_EVERY = 8;

    explicit RoundDriver(platform::Application& app) : app_(app) {}

    // Boots to the title, then starts a round and waits until it takes taps.
    bool Boot() {
        if (!StepUntil(app_, TitleShown))
            return false;
        platform::Random::InitState(1);
        return Start();
    }

    bool Start() {
        const auto* play = platform::AutomationRegistry::FindCall("InGame.Engine.PlayGame");
        if (play == nullptr || !(*play)({}).empty())
            return false;
        frame_ = 0;
        return StepUntil(app_, TakesTaps);
    }

    // The player's input before one frame: a correct sort every SORT_EVERY frames.
    void Play() {
        if (++frame_ % SORT_EVERY == 0)
            SortFrontCorrectly();
    }
    // Plays untimed frames until `done` holds; false when the round ended first.
    bool PlayUntil(const std::function<bool()>& done) {
        for (int i = 0; i < MAX_SETUP_FRAMES && InGame::PlayData::IsPlaying; ++i) {
            if (done())
                return true;
            Play();
            app_.Frame(platform::Application::FRAME_SECONDS);
        }
        return done();
    }

    // Ends the round at once by a wrong sort, runs the fail sequence, declines the offer
    // through its popup and waits for the round's end and the popup to be gone.
    bool End() {
        const int ends = InGame::RoundAutomation::RoundEnds();
        if (InGame::PlayData::IsPlaying) {
            StepUntil(app_, [] { return !InGame::PlayData::IsPause; });
            Sort(false);
        }
        if (!StepUntil(app_, [ends] {
                return OfferInFront() || InGame::RoundAutomation::RoundEnds() > ends;
            }))
            return false;
        if (auto* offer = OfferInFront())
            offer->OnClose();
        return StepUntil(app_, [ends] {
            return InGame::RoundAutomation::RoundEnds() > ends &&
                   MetaGame::PopupManager::GetPopupCount() == 0;
        });
    }

    bool Restart() { return End() && Start(); }

    static bool TakesTaps() {
        return InGame::PlayData::IsPlaying && InGame::Engine::singleton != nullptr &&
               !InGame::Engine::singleton->introRunning();
    }

private:
    static MetaGame::PopupStageFail* OfferInFront() {
        return dynamic_cast<MetaGame::PopupStageFail*>(MetaGame::PopupManager::GetCurrentPopup());
    }

    // A sort of the front piece to its own side, or to the other one.
    static void Sort(bool correctly) {
        InGame::Engine* engine = InGame::Engine::singleton;
        if (engine == nullptr || engine->m_BreadRail == nullptr ||
            engine->m_BreadRail->m_Breads.empty())
            return;
        const auto type = engine->m_BreadRail->m_Breads.front()->type();
        const auto& right = engine->right();
        const bool isRight = std::find(right.begin(), right.end(), type) != right.end();
        isRight == correctly ? InGame::Engine::OnRight() : InGame::Engine::OnLeft();
    }
    static void SortFrontCorrectly() { Sort(true); }

    platform::Application& app_;
    int frame_ = 0;
};

}  // namespace bench
