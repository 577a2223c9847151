/*
 * Runs the game in this process without a window and advances it only when asked, one fixed frame
 * at a time. Launch builds a fresh application and Close tears it down, so the finger exists only
 * between the two. The waiting and tapping methods all go through Step, which also checks the
 * round's invariants, so no frame escapes the check. Time limits are counted in simulated frames,
 * not by the machine's clock.
 */
#include "sim/headless_game.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "app/root/game_scene.h"
#include "ingame/engine.h"
#include "ingame/round_invariants.h"
#include "platform/core/game_object.h"
#include "platform/core/reset_registry.h"
#include "platform/host/application.h"
#include "platform/host/options.h"
#include "platform/services/ads/ad_settings.h"
#include "platform/services/ads/house_ads.h"
#include "platform/services/ads/video_end.h"
#include "platform/services/cloud/cloud_client.h"
#include "sim/screens.h"

namespace Sim {
namespace {

constexpr double LAUNCH_SECONDS = 30.0;
constexpr int LOOK_EVERY_FRAMES = 6;
constexpr std::chrono::seconds CLOUD_WAIT{60};

// Loads answer at once and a video lasts no time, so a video costs only the screens' own waits.
platform::AdSettings AdsFor(bool videos) {
    platform::AdSettings settings;
    settings.enabled = videos;
    settings.latency = 0.0;
    settings.videoSeconds = 0.0;
    return settings;
}

}  // namespace

HeadlessGame::HeadlessGame(std::string dataDir, bool videos)
    : dataDir_(std::move(dataDir)), videos_(videos) {}

HeadlessGame::~HeadlessGame() {
    Close();
}

bool HeadlessGame::Launch(platform::LocalTime now) {
    // Closing first allows a relaunch without an explicit Close, and the reset below then clears
    // registered state before the new application is made.
    Close();
    platform::ResetRegistry::ResetAll();
    platform::Options options;
    options.headless = true;
    options.cloudOff = true;
    options.ads = videos_;
    options.dataDir = dataDir_ + "/data";
    options.cacheDir = dataDir_ + "/cache";
    app_ = std::make_unique<platform::Application>(options);
    if (!app_->Init())
        return false;
    // The ads and the clock are set after Init but before Start, so startup already runs with this
    // day's time and ad settings.
    platform::HouseAds::Configure(AdsFor(videos_));
    platform::Clock::Set(now);
    app_->SetStartup(App::GameScene::Build);
    app_->Start();
    finger_ = std::make_unique<Finger>(*app_);
    return StepUntil(Screens::AtTheTitle, LAUNCH_SECONDS);
}

void HeadlessGame::Close() {
    if (app_ == nullptr)
        return;
    app_->Shutdown();
    // The finger holds a reference to the application, so it goes first.
    finger_.reset();
    app_.reset();
    platform::ResetRegistry::ResetAll();
}

void HeadlessGame::Step() {
    // Set again before each frame, so a video ending in any of them counts as watched.
    if (videos_)
        platform::HouseAds::SetNextVideoEnd(platform::VideoEnd::Watched);
    // As the driver's frames: a cloud request started in one frame has ended by the next, so
    // a run plays the same however busy the machine is.
    platform::CloudClient::WaitIdle(CLOUD_WAIT);
    app_->Frame(FRAME);
    ++frames_;
    CheckRound();
}

void HeadlessGame::CheckRound() {
    const InGame::Engine* engine = InGame::Engine::singleton;
    if (engine == nullptr)
        return;
    for (const std::string& line : InGame::RoundInvariants::Broken(*engine, FRAME)) {
        // Stored entries carry a "frame N: " prefix, so only their ends are compared. A break
        // lasting 100 frames is listed once, with its first frame, until TakeBroken empties the
        // list.
        const bool seen = std::any_of(broken_.begin(), broken_.end(),
                                      [&line](const auto& b) { return b.ends_with(line); });
        if (!seen)
            broken_.push_back(fmt::format("frame {}: {}", frames_, line));
    }
}

bool HeadlessGame::StepUntil(const std::function<bool()>& done, double seconds) {
    const auto limit = static_cast<long long>(seconds / FRAME);
    for (long long i = 0; i < limit; ++i) {
        if (done())
            return true;
        Step();
    }
    // One last look after the final frame, so an effect that shows exactly at the limit still
    // counts.
    return done();
}

bool HeadlessGame::LookUntil(const std::function<bool()>& done, double seconds) {
    const auto limit = static_cast<long long>(seconds / FRAME);
    // Looks every 6 frames and steps in whole groups, so it can run up to 5 frames past the limit.
    for (long long i = 0; i < limit; i += LOOK_EVERY_FRAMES) {
        if (done())
            return true;
        for (int k = 0; k < LOOK_EVERY_FRAMES; ++k)
            Step();
    }
    return done();
}

void HeadlessGame::StepSeconds(double seconds) {
    // Adding 0.5 rounds to the nearest frame, so a quotient that floating point leaves just under
    // 30 still gives 30 steps.
    const auto count = static_cast<long long>(seconds / FRAME + 0.5);
    for (long long i = 0; i < count; ++i)
        Step();
}

bool HeadlessGame::TapWhenReachable(const std::function<platform::GameObject*()>& target,
                                    double seconds) {
    const auto limit = static_cast<long long>(seconds / FRAME);
    // The <= guarantees at least one look, even with a limit of zero seconds.
    for (long long i = 0; i <= limit; i += LOOK_EVERY_FRAMES) {
        platform::GameObject* wanted = target();
        // An interstitial in the way is closed first, as a player closes it.
        platform::GameObject* ad =
            videos_ && !finger_->CanReach(wanted) ? Screens::InterstitialClose() : nullptr;
        if (finger_->Tap(ad != nullptr ? ad : wanted)) {
            // The press and the frame after it, where buttons that fire late deliver.
            Step();
            Step();
            // Closing the interstitial is not the tap that was asked for, so the loop goes round
            // and looks the target up again.
            if (ad == nullptr)
                return true;
            continue;
        }
        for (int k = 0; k < LOOK_EVERY_FRAMES; ++k)
            Step();
    }
    return false;
}

std::vector<std::string> HeadlessGame::TakeBroken() {
    return std::exchange(broken_, {});
}

}  // namespace Sim
