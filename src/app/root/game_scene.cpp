#include "app/root/game_scene.h"

#include "app/root/morvale.h"
#include "ingame/round_automation.h"
#include "metagame/bread_automation.h"
#include "metagame/layout/lobby_layout.h"
#include "metagame/layout/popup_layer_layout.h"
#include "metagame/layout/top_hud_layout.h"
#include "metagame/popup_manager.h"
#include "metagame/popup_tutorial.h"
#include "metagame/shop_automation.h"
#include "platform/automation/automation_registry.h"
#include "platform/core/game_object.h"
#include "platform/services/analytics.h"
#include "rankings/ranking_manager.h"
#include "static_data/mv_database.h"

namespace App {

void GameScene::Build() {
    RegisterDumps();
    Rankings::RankingManager::BindEntryPoints();
    platform::GameObject::Create("Database")->AddComponent<MVDatabase>();
    MetaGame::LobbyLayout::Build(nullptr);
    MetaGame::TopHudLayout::Build(nullptr);
    MetaGame::PopupLayerLayout::Build(nullptr);
    platform::GameObject::Create("Morvale")->AddComponent<Morvale>();
}

void GameScene::RegisterDumps() {
    InGame::RoundAutomation::Register();
    MetaGame::ShopAutomation::Register();
    MetaGame::BreadAutomation::Register();
    platform::AutomationRegistry::RegisterDump("language", [] {
        return nlohmann::json(AppCommon::LanguageName(AppCommon::CurrentLanguage()));
    });
    platform::AutomationRegistry::RegisterDump("analytics",
                                               [] { return platform::Analytics::ToJson(); });
    // The language popup is the player's way to switch; scripts take this one.
    platform::AutomationRegistry::RegisterCall("App.AppCommon.SetLanguage", [](const auto& args) {
        if (args.size() != 1)
            return std::string("wants a language name (En, Ko, Ja, Th, ...)");
        AppCommon* root = AppCommon::instance();
        if (root == nullptr)
            return std::string("the root has not started");
        for (int i = 1; i <= static_cast<int>(ELanguage::Id); ++i) {
            auto language = static_cast<ELanguage>(i);
            if (args[0] == AppCommon::LanguageName(language)) {
                root->SetLanguage(language);
                root->RefreshText();
                return std::string();
            }
        }
        return "no language is named '" + args[0] + "'";
    });
    // The lobby's help button opens it once the lobby is built.
    platform::AutomationRegistry::RegisterCall("MetaGame.PopupTutorial.Show", [](const auto&) {
        return MetaGame::PopupManager::ShowPopup<MetaGame::PopupTutorial>() != nullptr
                   ? std::string()
                   : std::string("the popup layer is not there");
    });
}

}  // namespace App
