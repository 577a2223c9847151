// The whole game under random taps on whatever buttons a player could reach, over many
// rounds and screens, with the meta-game's invariants checked every frame.
// MORVALE_META_MONKEY_STEPS raises the number of steps, MORVALE_META_MONKEY_SEED picks the
// seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/app_common.h"
#include "game_scenario.h"
#include "ingame/play_data.h"
#include "metagame/popup_manager.h"
#include "metagame/ui_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/pointer_handler.h"
#include "player/mv_user.h"
#include "player/user_data.h"

namespace {

using platform::GameObject;
using platform::Vector2;

constexpr int DEFAULT_STEPS = 400;
constexpr unsigned DEFAULT_SEED = 5;
// How many back presses and waits it may take to get back to the lobby from anywhere: a
// round runs out within 75 s and its offer waits for an answer.
constexpr int RETURN_ATTEMPTS = 120;
// Ten seconds.
constexpr long STUCK_FRAMES = 600;

int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

class MetaMonkey : public scenario::GameScenario {
protected:
    // Every active object with a pointer handler that a tap at its centre would reach.
    std::vector<GameObject*> Reachable() {
        std::vector<GameObject*> out;
        platform::EventSystem::LayOut();
        for (GameObject* object : platform::Scene::Current().ActiveObjects()) {
            if (object->rectTransform() == nullptr)
                continue;
            bool handler = false;
            for (auto* c : object->components())
                handler |= dynamic_cast<platform::PointerHandler*>(c) != nullptr;
            if (handler && platform::EventSystem::TapWouldReach(*object, Centre(*object)))
                out.push_back(object);
        }
        return out;
    }
    static Vector2 Centre(const GameObject& object) {
        const auto corners = object.rectTransform()->WorldCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    void Tap(const GameObject& object) {
        const Vector2 pixel = platform::CanvasScaler::Current().CanvasToPixel(Centre(object));
        app->QueuePointer({platform::PointerPhase::Down, pixel, 0});
        app->QueuePointer({platform::PointerPhase::Up, pixel, 0});
    }

    // The frames of one step, checked one by one; a quit starts the game again on the same
    // data folder, which is the record's round trip.
    void Frames(int count) {
        for (int i = 0; i < count && !HasFatalFailure(); ++i) {
            if (!app->running()) {
                app->Shutdown();
                ++restarts;
                Restart(480, 800);
                ASSERT_TRUE(Run("wait 2\n")) << driver->error();
                continue;
            }
            app->Frame(platform::Application::FRAME_SECONDS);
            ++frame;
            CheckInvariants();
            for (const std::string& name : MetaGame::PopupManager::PopupStack())
                seen.insert(name);
        }
    }

    void CheckInvariants() {
        // The root loads the record at its start; before that there is nothing to check.
        if (App::AppCommon::instance() == nullptr)
            return;
        ASSERT_GE(MVUser::Cash(), 0);
        ASSERT_GE(MVUser::GiftPoint(), 0);
        ASSERT_GE(MVUser::Item1(), 0);
        ASSERT_GE(MVUser::Item2(), 0);
        ASSERT_GE(MVUser::Item3(), 0);
        for (int bread = 1; bread <= 8; ++bread) {
            ASSERT_GE(MVUser::BreadCnt(bread), 0) << "bread " << bread;
            ASSERT_GE(MVUser::BreadLV(bread), 1) << "bread " << bread;
        }
        ASSERT_GE(InGame::PlayData::getCash, 0);
        // A popup in front always has a way out: the back key closes it.
        if (MetaGame::Popup* front = MetaGame::PopupManager::GetCurrentPopup()) {
            ASSERT_TRUE(front->gameObject().activeInHierarchy())
                << "a popup on the stack is hidden";
        }
    }

    // A popup in front must offer something to press inside it (or an advertisement over it
    // must) within a few seconds: its show animation, a video or the loading dots may hide
    // its buttons for a moment, never for good.
    void CheckTheFrontPopupHasAWayOut(const std::vector<GameObject*>& targets) {
        MetaGame::Popup* front = MetaGame::PopupManager::GetCurrentPopup();
        bool wayOut = front == nullptr;
        for (const GameObject* target : targets) {
            for (const GameObject* o = target; o != nullptr && !wayOut; o = o->parent())
                wayOut = o == &front->gameObject() || o->name().rfind("HouseAd", 0) == 0;
        }
        stuckFrames = wayOut ? 0 : stuckFrames + (frame - lastCheckFrame);
        lastCheckFrame = frame;
        ASSERT_LT(stuckFrames, STUCK_FRAMES) << front->gameObject().name() << " offers no way out";
    }

    bool AtTheTitle() {
        auto* lobby = MetaGame::UIController::singleton.get();
        return lobby != nullptr && lobby->m_Title != nullptr &&
               lobby->m_Title->activeInHierarchy() && MetaGame::PopupManager::GetPopupCount() == 0;
    }

    // Back key while a popup stands in front, waiting while a round runs: the lobby comes
    // back within a bound whatever the monkey did.
    void ReturnToTheLobby() {
        for (int i = 0; i < RETURN_ATTEMPTS && !AtTheTitle() && !HasFatalFailure(); ++i) {
            if (MetaGame::PopupManager::GetPopupCount() > 0)
                app->QueueKey(platform::Key::Back);
            Frames(60);
        }
        ASSERT_TRUE(AtTheTitle()) << "the lobby could not be reached";
    }

    // What the record holds on disk reads back as what the game holds.
    void CheckSaveLoadsBack() {
        ASSERT_TRUE(MVUser::Save());
        std::ifstream file(UserData::FilePath(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
        const auto loaded = UserData::FromSaveText(text);
        ASSERT_TRUE(loaded.has_value()) << "the saved record does not load";
        EXPECT_EQ(loaded->cash, MVUser::Cash());
        EXPECT_EQ(loaded->item1, MVUser::Item1());
        EXPECT_EQ(loaded->play_count, MVUser::PlayCount());
    }

    int restarts = 0;
    std::set<std::string> seen;
    long frame = 0, lastCheckFrame = 0, stuckFrames = 0;
};

TEST_F(MetaMonkey, RandomTapsOverRoundsAndScreensKeepTheGameWhole) {
    const int steps = EnvInt("MORVALE_META_MONKEY_STEPS", DEFAULT_STEPS);
    std::mt19937 rng(static_cast<unsigned>(EnvInt("MORVALE_META_MONKEY_SEED", DEFAULT_SEED)));
    ASSERT_TRUE(Run("wait 2\ncall MVUser.Equip 1 2 3\n")) << driver->error();
    // Points for a few gift boxes and pieces for a level, so those screens are in reach of
    // rounds as short as a monkey's; the coins stay at none, so the cash shop is too.
    MVUser::GiftPoint(60000);
    MVUser::BreadCnt(2, 30);
    int taps = 0;
    for (int step = 0; step < steps && !HasFatalFailure(); ++step) {
        const int action = std::uniform_int_distribution<int>(0, 99)(rng);
        const auto targets = Reachable();
        CheckTheFrontPopupHasAWayOut(targets);
        if (action < 75) {
            if (!targets.empty()) {
                Tap(*targets[std::uniform_int_distribution<size_t>(0, targets.size() - 1)(rng)]);
                ++taps;
            }
            Frames(std::uniform_int_distribution<int>(2, 30)(rng));
        } else if (action < 85) {
            app->QueueKey(platform::Key::Back);
            Frames(20);
        } else if (action < 90) {
            app->QueueKey(platform::Key::Enter);
            Frames(20);
        } else {
            Frames(std::uniform_int_distribution<int>(60, 600)(rng));
        }
        if (step % 100 == 99 && App::AppCommon::instance() != nullptr)
            CheckSaveLoadsBack();
        if (step % 200 == 199)
            ReturnToTheLobby();
    }
    ReturnToTheLobby();
    CheckSaveLoadsBack();
    EXPECT_GT(taps, steps / 2);
    RecordProperty("taps", taps);
    RecordProperty("restarts", restarts);
    RecordProperty("play_count", MVUser::PlayCount());
    std::string screens;
    for (const std::string& name : seen)
        screens += name + " ";
    RecordProperty("screens", screens);
}

}  // namespace
