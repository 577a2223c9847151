#include "app/ad_manager.h"

#include <utility>

#include "platform/core/reset_registry.h"

namespace App {
namespace {

// A fresh process has no video loaded. Defined with the setter, so it is linked wherever the
// flag can change.
[[maybe_unused]] const bool registered =
    platform::ResetRegistry::Add(platform::ResetRegistry::Stage::Game, "AdManager",
                                 [] { AdManager::SetLoadedRewardBasedVideo(false); });

}  // namespace

void AdManager::SetLoadedRewardBasedVideo(bool loaded) {
    _isLoadedRewardBasedVideo = loaded;
}

void AdManager::ShowRewardBasedVideo(const std::function<void(bool)>& callback) {
    const bool watched = std::exchange(_isLoadedRewardBasedVideo, false);
    if (callback)
        callback(watched);
}

}  // namespace App
