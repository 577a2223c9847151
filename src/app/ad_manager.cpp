#include "app/ad_manager.h"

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

}  // namespace App
