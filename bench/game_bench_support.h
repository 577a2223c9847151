#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/root/game_scene.h"
#include "app/root/morvale.h"
#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "platform/core/resources.h"
#include "platform/host/application.h"

namespace bench {

// A fresh headless game that draws every frame, its start-up begun; false when the
// backend could not start.
inline bool StartHeadlessGame(platform::Application& app) {
    platform::Log::SetEchoToStderr(false);
    platform::Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
    platform::ResetRegistry::ResetAll();
    if (!app.Init())
        return false;
    app.SetDrawHeadless(true);
    app.SetStartup(App::GameScene::Build);
    app.Start();
    return true;
}

inline platform::Options HeadlessOptions() {
    auto dir =
        std::filesystem::temp_directory_path() / ("morvale-bench-" + std::to_string(::getpid()));
    platform::Options options;
    options.headless = true;
    options.dataDir = (dir / "data").string();
    options.cacheDir = (dir / "cache").string();
    return options;
}

inline bool TitleShown() {
    return App::Morvale::instance() != nullptr && App::Morvale::instance()->startupFinished();
}

}  // namespace bench
