// What the round asks of the music and the effects, read from the silent audio device's
// recorded state, with the shipped clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/mv_sound_manager.h"
#include "app/sound_manager.h"
#include "ingame/fever_edge.h"
#include "ingame/round_fixture.h"
#include "platform/audio/audio_device.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"

namespace round_test {
namespace {

using InGame::Engine;
using InGame::PlayData;
using InGame::UIController;

class RoundSoundTest : public RoundTest {
protected:
    RoundSoundTest() : previousRoot_(platform::Resources::Root()) {
        platform::Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
        App::SoundManager::Init(*device_);
    }
    ~RoundSoundTest() override {
        // The manager goes before the device it plays through.
        platform::Scene::Reset();
        platform::Resources::SetRoot(previousRoot_);
    }

    platform::AudioSnapshot::Music Music() const { return device_->Snapshot().music; }
    bool EffectPlayed(std::string_view clip) const {
        const auto recent = device_->Snapshot().effects.recent;
        return std::find(recent.begin(), recent.end(), clip) != recent.end();
    }
    static bool FeverFrameShown() {
        return UIController::singleton->m_FeverEdge->gameObject().activeInHierarchy();
    }
    // The chain's first match is a slow one; fifteen quick ones after it start the fever.
    void RunIntoFever() {
        Match();
        for (int i = 0; i < Engine::FEVER_COUNT; ++i)
            Match();
        ASSERT_TRUE(Engine::IsFever);
    }

private:
    std::unique_ptr<platform::AudioDevice> device_ = platform::AudioDevice::CreateNull();
    std::string previousRoot_;
};

TEST_F(RoundSoundTest, FeverMusicAndFrameComeAndGoWithTheChain) {
    StartRound();
    EXPECT_EQ(Music().clip, MVSoundManager::BGM_play);
    EXPECT_FALSE(FeverFrameShown());

    const struct {
        const char* ends;
        bool byMiss;
    } endings[] = {{"a match a second after the last", false}, {"a miss", true}};
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.ends);
        RunIntoFever();
        EXPECT_EQ(Music().clip, MVSoundManager::BGM_fever);
        EXPECT_TRUE(Music().playing);
        EXPECT_TRUE(FeverFrameShown());
        StepSeconds(Engine::FEVER_LIMIT_SEC);
        ending.byMiss ? TapWrong() : Match();
        EXPECT_EQ(Music().clip, MVSoundManager::BGM_play);
        EXPECT_FALSE(FeverFrameShown());
        EXPECT_FALSE(Engine::IsFever);
    }
}

// The clock's last 30 % raise the music's pitch, of the first 60 s and of the continuation
// alike; the fail sequence turns the music down and the count brings it back.
TEST_F(RoundSoundTest, WarningPitchAndFailVolumeFollowTheClock) {
    InGame::Engine::PlayGame([this] { ++roundEnds; });
    EXPECT_FLOAT_EQ(Music().volume, 0.5f) << "during the ready count";
    ASSERT_TRUE(StepUntil([this] { return PlayData::IsPlaying && !engine->introRunning(); }));
    EXPECT_FLOAT_EQ(Music().volume, 1.0f);
    for (float limit : {60.0f, 15.0f}) {
        SCOPED_TRACE("clock of " + std::to_string(limit) + " s");
        EXPECT_FLOAT_EQ(Music().pitch, 1.0f);
        const float warnBelow = 0.3f * limit;
        ASSERT_TRUE(StepUntil([&] { return engine->timeCounter() < warnBelow + 0.1f; }));
        EXPECT_FLOAT_EQ(Music().pitch, 1.0f);
        ASSERT_TRUE(StepUntil([&] { return engine->timeCounter() < warnBelow - 0.1f; }));
        EXPECT_FLOAT_EQ(Music().pitch, 1.2f);

        ASSERT_TRUE(StepUntil([] { return !PlayData::IsPlaying; }));
        Step();
        EXPECT_FLOAT_EQ(Music().volume, 0.2f) << "in the fail sequence";
        EXPECT_TRUE(EffectPlayed(MVSoundManager::SFX_fail));
        RunFail();
        EXPECT_FLOAT_EQ(Music().volume, 0.5f) << "after the fail sequence";
        if (limit == 60.0f) {
            ASSERT_TRUE(UIController::IsOfferOpen());
            UIController::OnFailCallback(true);
            EXPECT_FLOAT_EQ(Music().pitch, 1.0f);
            EXPECT_FLOAT_EQ(Music().volume, 0.5f) << "the continuation's count";
            ASSERT_TRUE(StepUntil([] { return !UIController::IsCounting(); }));
            StepSeconds(0.3);
            EXPECT_FLOAT_EQ(Music().volume, 1.0f);
        }
    }
    EXPECT_EQ(roundEnds, 1);
}

}  // namespace
}  // namespace round_test
