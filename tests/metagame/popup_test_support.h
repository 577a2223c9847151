#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/sound_manager.h"
#include "platform/audio/audio_device.h"
#include "platform/automation/automation_registry.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/rect_transform.h"
#include "platform/core/resources.h"
#include "platform/render/sprite_library.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "static_data/log_capture.h"

namespace metagame_test {

// Shipped clips standing for the shell's effects. The game's popup-open id is empty
// (silent); a real clip here lets the tests see each open.
constexpr const char* SFX_BUTTON = "DM-CGS-31";
constexpr const char* SFX_OPEN = "bubble_9";
constexpr const char* SFX_CLOSE = "drum_2";

// A clean scene and clock, the shipped resources, and a sound manager on a silent device
// that records every effect it is asked to play.
class SoundScene : public platform::testing::SceneFixture {
public:
    SoundScene() : previousRoot_(platform::Resources::Root()) {
        platform::Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
        platform::AutomationRegistry::Clear();
        platform::EventSystem::Reset();
        // Sprites looked up without a renderer are remembered as missing: start afresh.
        platform::SpriteLibrary::Clear();
        App::SoundManager::Init(*device);
        App::SoundManager::SFX_button = SFX_BUTTON;
        App::SoundManager::SFX_popup_open = SFX_OPEN;
        App::SoundManager::SFX_popup_close = SFX_CLOSE;
    }
    ~SoundScene() {
        // The manager and the popups go before the device they play through.
        platform::Scene::Reset();
        platform::EventSystem::Reset();
        platform::AutomationRegistry::Clear();
        App::SoundManager::SFX_button.clear();
        App::SoundManager::SFX_popup_open.clear();
        App::SoundManager::SFX_popup_close.clear();
        platform::SpriteLibrary::Clear();
        platform::Resources::SetRoot(previousRoot_);
    }
    SoundScene(const SoundScene&) = delete;
    SoundScene& operator=(const SoundScene&) = delete;

    // The effects played since the last call, oldest first.
    std::vector<std::string> TakeEffects() {
        std::vector<std::string> names;
        const auto& recent = device->Effects().Recent();
        std::uint64_t fresh = device->Effects().PlayedCount() - seen_;
        size_t skip = recent.size() > fresh ? recent.size() - fresh : 0;
        for (size_t i = skip; i < recent.size(); ++i)
            names.push_back(recent[i].clip);
        seen_ = device->Effects().PlayedCount();
        return names;
    }

    std::unique_ptr<platform::AudioDevice> device = platform::AudioDevice::CreateNull();
    morvale_test::LogCapture log;

private:
    std::string previousRoot_;
    std::uint64_t seen_ = 0;
};

inline void StepSeconds(double seconds) {
    int frames = static_cast<int>(seconds * 60.0 + 0.5);
    platform::testing::StepFrames(frames);
}

// The centre of a UI element, in canvas units.
inline platform::Vector2 CentreOf(const platform::GameObject& object) {
    auto corners = object.rectTransform()->WorldCorners();
    return (corners[0] + corners[2]) * 0.5f;
}

// A press and a release at a canvas point, each as one frame's input to the event system.
inline void TapAt(platform::Vector2 canvas) {
    const platform::Vector2 pixel = platform::CanvasScaler::Current().CanvasToPixel(canvas);
    for (auto phase : {platform::PointerPhase::Down, platform::PointerPhase::Up}) {
        platform::Input::BeginFrame();
        platform::Input::AddPointerEvent({phase, pixel, 0});
        platform::EventSystem::Process();
    }
}

}  // namespace metagame_test
