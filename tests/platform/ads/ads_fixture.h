#pragma once

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/frame_stepper.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/rect_transform.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/render/sprite_library.h"
#include "platform/services/ads/ad_settings.h"
#include "platform/services/ads/house_ads.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_test_support.h"

namespace platform::ads_test {

// A fresh provider on the shipped sprites and promotions, drawn by a software renderer on a
// portrait window; the provider's clock moves with the stepped frames.
class AdsFixture : public ::testing::Test {
protected:
    AdsFixture() : previousRoot_(Resources::Root()) {
        Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
        SpriteLibrary::Clear();
        Log::SetEchoToStderr(false);
    }
    ~AdsFixture() override {
        Scene::Reset();
        SpriteLibrary::Clear();
        Log::SetEchoToStderr(true);
        Resources::SetRoot(previousRoot_);
    }

    static void Step(double seconds) {
        platform::testing::StepFrames(static_cast<int>(seconds * 60.0 + 0.5));
    }
    static GameObject* Find(const char* path) { return GameObject::Find(path); }
    // A click on a button of the provider's screens, as the event system delivers it.
    static bool Click(const char* path) {
        GameObject* object = GameObject::Find(path);
        if (object == nullptr || object->GetComponent<Button>() == nullptr)
            return false;
        object->GetComponent<Button>()->onClick.Invoke();
        return true;
    }

    ui_test::UiFixture ui;
    ui_test::Headless screen{480, 800};

private:
    std::string previousRoot_;
};

// Event names in the order they came, and the threads they came on.
struct EventLog {
    std::vector<std::string> names;
    std::vector<std::thread::id> threads;
    std::vector<double> times;
    void Add(std::string name) {
        names.push_back(std::move(name));
        threads.push_back(std::this_thread::get_id());
        times.push_back(Time::UnscaledTime());
    }
};

}  // namespace platform::ads_test
