#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "ingame/bread.h"
#include "ingame/engine.h"
#include "ingame/layout/round_layout.h"
#include "ingame/play_data.h"
#include "ingame/rail.h"
#include "ingame/ui_controller.h"
#include "platform/core/folders.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/ui/canvas.h"
#include "player/mv_user.h"
#include "static_data/bread_level.h"
#include "static_data/server_static.h"

namespace round_test {

// Frames of 1/64 s keep every clock an exact binary fraction, so a gap of exactly 1.0 s
// between two taps is exactly 1.0 s.
constexpr double FRAME = 1.0 / 64.0;

// A fresh process with the round built from its layout, bread levels 1 scoring 10 per type
// level, and a seeded random generator.
class RoundTest : public ::testing::Test {
protected:
    platform::testing::SceneFixture scene_;

    // On the game's canvas, which covers the whole screen (`expanded`), or on the portrait
    // reference area alone.
    explicit RoundTest(bool expanded = false) {
        platform::Log::SetEchoToStderr(false);
        base_ =
            std::filesystem::temp_directory_path() /
            ("morvale_round_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(base_);
        platform::Folders::SetPersistentDataPath((base_ / "data").string());
        platform::Folders::SetTemporaryCachePath((base_ / "cache").string());
        MVUser::Reset();
        Statics::ServerStatic::Reset();
        Statics::ServerStatic::Parse<Server::Static::BreadLevel>(
            R"([{"id": 1, "lv": 1, "score": 10}, {"id": 2, "lv": 2, "score": 20}])");
        InGame::PlayData::IsPlaying = false;
        InGame::PlayData::IsPause = false;
        InGame::PlayData::currentLevel = 0;
        InGame::PlayData::getCash = 0;
        InGame::PlayData::Reset();
        InGame::UIController::ResetStatics();
        InGame::Engine::IsFever = false;
        InGame::Bread::ResetItemSide();
        platform::Random::InitState(7);
        platform::GameObject* canvas = nullptr;
        if (expanded) {
            canvas = platform::GameObject::CreateUI("IngameCanvas");
            canvas->AddComponent<platform::Canvas>()->SetExpandToScreen(true);
        }
        engine = InGame::RoundLayout::Build(canvas);
        rail = engine->m_BreadRail;
    }
    ~RoundTest() override {
        MVUser::Reset();
        Statics::ServerStatic::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(base_, ignored);
        platform::Log::SetEchoToStderr(true);
    }

    static void Step(int frames = 1) { platform::testing::StepFrames(frames, FRAME); }
    static void StepSeconds(double seconds) { Step(static_cast<int>(seconds / FRAME + 0.5)); }
    // Steps until `done` holds; false when it never did within `maxFrames`.
    static bool StepUntil(const std::function<bool()>& done, int maxFrames = 20000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            Step();
        }
        return done();
    }

    // Starts a round and waits until it takes taps: ready count and intro over.
    void StartRound() {
        InGame::Engine::PlayGame([this] { ++roundEnds; });
        ASSERT_TRUE(
            StepUntil([this] { return InGame::PlayData::IsPlaying && !engine->introRunning(); }));
    }

    InGame::Bread* Front() const { return rail->m_Breads.front(); }
    bool FrontIsRight() const {
        const auto& right = engine->right();
        return std::find(right.begin(), right.end(), Front()->type()) != right.end();
    }
    void Tap(bool isRight) { isRight ? InGame::Engine::OnRight() : InGame::Engine::OnLeft(); }
    void TapCorrect() { Tap(FrontIsRight()); }
    void TapWrong() { Tap(!FrontIsRight()); }
    static bool Sliding() { return InGame::PlayData::IsPause; }
    // One player's match, then the frames until its slide has completed.
    void Match() {
        TapCorrect();
        ASSERT_TRUE(StepUntil([] { return !InGame::PlayData::IsPause; }, 200));
    }
    void MatchTimes(int count) {
        for (int i = 0; i < count; ++i)
            Match();
    }
    // Runs the fail sequence after a time-up or a miss, until the round waits for an answer
    // or has ended.
    void RunFail() {
        ASSERT_TRUE(StepUntil(
            [this] { return InGame::UIController::IsOfferOpen() || roundEnds > 0; }, 400));
    }

    InGame::Engine* engine = nullptr;
    InGame::Rail* rail = nullptr;
    int roundEnds = 0;

private:
    std::filesystem::path base_;
};

}  // namespace round_test
