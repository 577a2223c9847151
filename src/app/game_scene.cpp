/*
 * Assembles the first scene from the table database, the lobby, the popup layer and the Morvale
 * root, after putting two state dumps in the automation registry.
 */
#include "app/game_scene.h"

#include "app/morvale.h"
#include "metagame/layout/lobby_layout.h"
#include "metagame/layout/popup_layer_layout.h"
#include "platform/automation/automation_registry.h"
#include "platform/core/game_object.h"
#include "platform/services/analytics.h"
#include "static_data/mv_database.h"

namespace App {

void GameScene::Build() {
    RegisterDumps();
    platform::GameObject::Create("Database")->AddComponent<MVDatabase>();
    MetaGame::LobbyLayout::Build(nullptr);
    MetaGame::PopupLayerLayout::Build(nullptr);
    platform::GameObject::Create("Morvale")->AddComponent<Morvale>();
}

void GameScene::RegisterDumps() {
    // The language is read when the callback runs, because at registration the root that sets it
    // does not exist yet.
    platform::AutomationRegistry::RegisterDump("language", [] {
        return nlohmann::json(AppCommon::LanguageName(AppCommon::CurrentLanguage()));
    });
    platform::AutomationRegistry::RegisterDump("analytics",
                                               [] { return platform::Analytics::ToJson(); });
}

}  // namespace App
