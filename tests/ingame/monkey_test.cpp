// Many rounds played by random taps at random times, with the round's invariants checked on
// every frame. MORVALE_MONKEY_ROUNDS raises the number of rounds, MORVALE_MONKEY_SEED picks
// another run; a failure prints the seed and the round so it can be replayed.
#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ingame/round_invariants.h"
#include "metagame/layout/popup_layer_layout.h"
#include "metagame/popup_alert.h"
#include "metagame/popup_manager.h"
#include "metagame/popup_pause.h"
#include "metagame/popup_stage_fail.h"
#include "round_fixture.h"

namespace round_test {
namespace {

using InGame::Engine;
using InGame::PlayData;
using InGame::UIController;
using EBread = Engine::EBread;
using MetaGame::PopupManager;

constexpr int DEFAULT_ROUNDS = 20;
constexpr unsigned DEFAULT_SEED = 20240611u;
// A round is 60 s of clock plus one 15 s continuation; slides and the fail sequence stop the
// clock, so the frame budget is generous but still catches a round that never ends.
constexpr int MAX_FRAMES_PER_ROUND = 60000;
// Frames stepped after the end callback, to catch a second one arriving late.
constexpr int AFTER_END_FRAMES = 120;

int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end != text && value > 0 ? static_cast<int>(value) : fallback;
}

class MonkeyTest : public RoundTest {
protected:
    MonkeyTest() { MetaGame::PopupLayerLayout::Build(nullptr); }

    // Answers the continue offer as a player would, through its buttons; false while it is
    // not in front yet.
    static bool AnswerOffer(bool extend, bool byNoticeOk) {
        auto* offer = dynamic_cast<MetaGame::PopupStageFail*>(PopupManager::GetCurrentPopup());
        if (offer == nullptr)
            return false;
        if (!extend) {
            offer->OnClose();
            return true;
        }
        MVUser::Cash(MetaGame::PopupStageFail::ContinueCost());
        offer->OnOkWithCoin();
        auto* notice = dynamic_cast<MetaGame::PopupAlert*>(PopupManager::GetCurrentPopup());
        EXPECT_NE(notice, nullptr);
        if (notice != nullptr)
            byNoticeOk ? notice->OnOk() : notice->OnClose();
        return true;
    }

    // What has to hold on every frame, in play or not. Returns false after the first
    // failure so the caller stops this round instead of flooding the log.
    bool CheckInvariants() const {
        for (const std::string& broken : InGame::RoundInvariants::Broken(*engine, FRAME))
            ADD_FAILURE() << broken;
        return !::testing::Test::HasFailure();
    }
};

TEST_F(MonkeyTest, RandomTapsKeepTheRoundConsistent) {
    const int rounds = EnvInt("MORVALE_MONKEY_ROUNDS", DEFAULT_ROUNDS);
    const auto seed = static_cast<unsigned>(EnvInt("MORVALE_MONKEY_SEED", DEFAULT_SEED));
    platform::Random::InitState(static_cast<int>(seed));
    std::mt19937 taps(seed);
    std::vector<int> ends(static_cast<size_t>(rounds), 0);
    int offersAnswered = 0;
    int continued = 0;
    int highestLevel = 0;

    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
        // Items change the rail and the miss rule; let some rounds carry them.
        MVUser::Item1_Equip = std::bernoulli_distribution(0.3)(taps);
        MVUser::Item2_Equip = std::bernoulli_distribution(0.3)(taps);
        MVUser::Item3_Equip = std::bernoulli_distribution(0.3)(taps);
        // Some rounds are pure coin flips, others mostly right so they live to level up.
        const double accuracy = std::uniform_real_distribution<double>(0.5, 1.0)(taps);
        std::bernoulli_distribution correct(accuracy);
        std::bernoulli_distribution coin(0.5);
        std::uniform_int_distribution<int> tapGap(0, 12);
        std::uniform_int_distribution<int> answerDelay(0, 90);
        std::bernoulli_distribution pauseNow(0.004);
        std::uniform_int_distribution<int> pauseLength(1, 120);

        int& endCount = ends[static_cast<size_t>(round)];
        Engine::PlayGame([&endCount] { ++endCount; });
        int nextTap = tapGap(taps);
        int answerAt = -1;
        int resumeAt = -1;
        MetaGame::Popup* pause = nullptr;
        float pausedClock = 0.0f;
        int frame = 0;
        for (; frame < MAX_FRAMES_PER_ROUND && endCount == 0; ++frame) {
            if (frame >= nextTap) {
                // Taps also land in the ready count, the intro, slides and the fail sequence,
                // where they must do nothing.
                const bool front =
                    !rail->m_Breads.empty() && Front()->type() != EBread::None && correct(taps);
                Tap(front ? FrontIsRight() : coin(taps));
                nextTap = frame + 1 + tapGap(taps);
            }
            // Pauses come at any moment of the running clock, sorts and item sequences
            // included. (One paused during the intro loses the frame in which the clock starts.)
            if (pause == nullptr && PlayData::IsPlaying && !engine->introRunning() &&
                PopupManager::GetPopupCount() == 0 && pauseNow(taps)) {
                UIController::singleton->OnMenu();
                pause = PopupManager::GetCurrentPopup();
                // Only a clock that has just run out refuses the pause.
                EXPECT_TRUE(pause != nullptr || engine->timeCounter() <= 0.0f);
                resumeAt = frame + pauseLength(taps);
                pausedClock = engine->timeCounter();
            }
            if (pause != nullptr && frame >= resumeAt) {
                EXPECT_EQ(engine->timeCounter(), pausedClock) << "the clock ran under the pause";
                // The resume button and the back key both close it.
                ASSERT_NE(dynamic_cast<MetaGame::PopupPause*>(pause), nullptr);
                pause->OnClose();
                EXPECT_FALSE(PlayData::IsPause);
                pause = nullptr;
            }
            if (UIController::IsOfferOpen()) {
                if (answerAt < 0)
                    answerAt = frame + answerDelay(taps);
                const bool extend = coin(taps);
                if (frame >= answerAt && AnswerOffer(extend, coin(taps))) {
                    // Only the first answer counts; a second must neither extend nor end.
                    UIController::OnFailCallback(!extend);
                    ++offersAnswered;
                    continued += extend ? 1 : 0;
                    answerAt = -1;
                }
            }
            Step();
            highestLevel = std::max(highestLevel, PlayData::currentLevel);
            if (!CheckInvariants())
                break;
        }
        ASSERT_LT(frame, MAX_FRAMES_PER_ROUND) << "the round never ended";
        EXPECT_FALSE(PlayData::IsPlaying);
        // Taps and answers after the end change nothing and call back no more.
        for (int i = 0; i < AFTER_END_FRAMES && !HasFailure(); ++i) {
            Tap(coin(taps));
            UIController::OnFailCallback(coin(taps));
            Step();
            CheckInvariants();
        }
        EXPECT_EQ(endCount, 1);
        EXPECT_FALSE(UIController::IsOfferOpen());
        EXPECT_EQ(PopupManager::GetPopupCount(), 0);
    }
    RecordProperty("offers", offersAnswered);
    RecordProperty("continued", continued);
    RecordProperty("highest_level", highestLevel);
    for (int round = 0; round < rounds; ++round)
        EXPECT_EQ(ends[static_cast<size_t>(round)], 1) << "round " << round;
    // The run is only worth something if it reached the offer, both answers and a level up.
    if (rounds >= DEFAULT_ROUNDS) {
        EXPECT_GT(offersAnswered, 0);
        EXPECT_GT(continued, 0);
        EXPECT_LT(continued, offersAnswered);
        EXPECT_GE(highestLevel, 2);
    }
}

}  // namespace
}  // namespace round_test
