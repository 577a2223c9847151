#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/root/game_scene.h"
#include "platform/automation/automation_registry.h"
#include "platform/automation/driver.h"
#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "platform/core/resources.h"
#include "platform/host/application.h"
#include "platform/services/analytics.h"

namespace scenario {

// The whole game, headless, from a fresh data folder, driven by script text.
class GameScenario : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("morvale-scenario-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        platform::Log::SetEchoToStderr(false);
        platform::Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
        Launch({});
    }
    // The program ends and starts again on the same folders, as a player's restart does;
    // `configure` sets the new run's flags.
    void Relaunch(const std::function<void(platform::Options&)>& configure = {}) {
        if (app != nullptr)
            app->Shutdown();
        driver.reset();
        app.reset();
        Launch(configure);
    }
    // The same on a `width` x `height` window.
    void Restart(int width, int height) {
        Relaunch([width, height](platform::Options& options) {
            options.width = width;
            options.height = height;
        });
    }
    void Launch(const std::function<void(platform::Options&)>& configure) {
        platform::ResetRegistry::ResetAll();
        platform::Options options;
        options.headless = true;
        options.dataDir = (dir / "data").string();
        options.cacheDir = (dir / "cache").string();
        Configure(options);
        if (configure)
            configure(options);
        app = std::make_unique<platform::Application>(options);
        ASSERT_TRUE(app->Init());
        app->SetStartup(App::GameScene::Build);
        driver = std::make_unique<platform::Driver>(*app, out);
    }
    void TearDown() override {
        driver.reset();
        app.reset();
        platform::ResetRegistry::ResetAll();
        platform::Log::SetEchoToStderr(true);
        std::filesystem::remove_all(dir);
    }
    // A scenario's own flags, before the program starts.
    virtual void Configure(platform::Options& /*options*/) {}
    bool Run(const std::string& script) {
        std::istringstream in(script);
        return driver->Run(in) == 0;
    }

    std::filesystem::path dir;
    std::ostringstream out;
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::Driver> driver;
};

}  // namespace scenario
