#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_common.h"
#include "metagame/layout/popup_layer_layout.h"
#include "metagame/popup_manager.h"
#include "platform/core/clock.h"
#include "platform/core/folders.h"
#include "platform/core/game_object.h"
#include "platform/core/prefs.h"
#include "platform/core/resources.h"
#include "platform/ui/text.h"
#include "player/mv_user.h"
#include "player/player_folders.h"
#include "popup_test_support.h"
#include "static_data/game_systems.h"
#include "static_data/locale.h"
#include "static_data/server_static.h"

namespace shop_test {

// Prices of the shops' table here: items 30, 45 and 1,200 coins, 1,500 coins for a video.
constexpr const char* GAME_SYSTEMS = R"([
    {"id": 9, "key": "SHOP_AD_GET_COIN_0", "value": "1500"},
    {"id": 15, "key": "ITEM_1_COST", "value": "30"},
    {"id": 16, "key": "ITEM_2_COST", "value": "45"},
    {"id": 17, "key": "ITEM_3_COST", "value": "1200"}])";

// The root as the game has it: the shell's `instance`, with a cloud backend that is there
// when a test says so.
class TestRoot : public App::AppCommon {
public:
    TestRoot() { _instance.Claim(this); }
    void MakeCloudAvailable() { dependencyStatus_ = DependencyStatus::Available; }
    // The stage clear's interstitials, counted instead of shown.
    void ShowAd_OnGameClear() override { ++interstitials; }
    int interstitials = 0;
};

// The shops as the lobby opens them: the shipped texts in English, the prices above, a
// player record of its own in a fresh data folder and the wall clock at Wednesday
// 12/16/2026 10:00:00.
class ShopFixture : public ::testing::Test {
protected:
    ShopFixture() {
        SetClock(10, 0, 0);
        LoadTables(GAME_SYSTEMS);
        root->SetLanguage(App::ELanguage::En);
    }
    ~ShopFixture() override { Statics::ServerStatic::Reset(); }

    static void LoadTables(const std::string& gameSystems) {
        Statics::ServerStatic::Reset();
        auto table = platform::Resources::LoadText("text/statics/locale1");
        EXPECT_TRUE(table.has_value());
        Statics::ServerStatic::Parse<Statics::Locale>(table.value_or("[]"));
        Statics::ServerStatic::Parse<Server::Static::GameSystems>(gameSystems);
    }
    // That time of 12/16/2026 on the wall clock, which then moves with the frames.
    static void SetClock(int hour, int minute, int second) {
        platform::Clock::Set(platform::Clock::FromCivil(2026, 12, 16, hour, minute, second));
    }
    static platform::LocalTime At(int hour, int minute, int second) {
        return platform::Clock::FromCivil(2026, 12, 16, hour, minute, second);
    }
    static std::string Text(const platform::Text* label) { return label ? label->text() : "-"; }
    static std::string En(const char* key) { return Statics::Locale::Get(key, App::ELanguage::En); }
    std::string DataFile(const std::string& name) const {
        return (folders_.DataDir() / name).string();
    }

    // Closes whatever is open and lets the hide animations end.
    static void CloseAll() {
        while (MetaGame::PopupManager::GetPopupCount() > 0)
            MetaGame::PopupManager::HidePopup();
        metagame_test::StepSeconds(0.5);
    }

    metagame_test::SoundScene scene;
    MetaGame::PopupManager* manager = MetaGame::PopupLayerLayout::Build(nullptr);
    TestRoot* root = platform::GameObject::Create("Morvale")->AddComponent<TestRoot>();

private:
    user_test::PlayerFolders folders_{"shops"};
};

}  // namespace shop_test
