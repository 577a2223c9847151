/*
 * Wires the game together for the first scene and opens it to scripts. Build registers the
 * automation hooks, binds the ranking entry points, then creates the database, the screens and,
 * last, the Morvale root. The script calls registered here answer with a string: empty for
 * success, otherwise the reason for the refusal. Those that need the root look it up through
 * AppCommon::instance() each time, since they are registered before it exists.
 */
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
#include "metagame/stage_clear_automation.h"
#include "platform/automation/automation_registry.h"
#include "platform/core/game_object.h"
#include "platform/services/analytics.h"
#include "platform/services/local_notifications.h"
#include "platform/services/share_sheet.h"
#include "platform/services/url_handler.h"
#include "rankings/layout/ranking_popups_layout.h"
#include "rankings/ranking_automation.h"
#include "rankings/ranking_manager.h"
#include "rankings/ranking_screens.h"
#include "static_data/mv_database.h"

namespace App {

void GameScene::Build() {
    RegisterDumps();
    // Bound ahead of the layouts and the root, so calls made through these entry points while
    // those are built or start up already have a target.
    Rankings::RankingManager::BindEntryPoints();
    Rankings::RankingScreens::BindEntryPoints();
    platform::GameObject::Create("Database")->AddComponent<MVDatabase>();
    MetaGame::LobbyLayout::Build(nullptr);
    MetaGame::TopHudLayout::Build(nullptr);
    // The ranking popups' builder is passed in as a function, so this call is where the popup
    // layer gets them.
    MetaGame::PopupLayerLayout::Build(nullptr, Rankings::RankingPopupsLayout::Build);
    platform::GameObject::Create("Morvale")->AddComponent<Morvale>();
}

void GameScene::RegisterDumps() {
    RegisterDeviceServices();
    InGame::RoundAutomation::Register();
    MetaGame::ShopAutomation::Register();
    MetaGame::StageClearAutomation::Register();
    MetaGame::BreadAutomation::Register();
    Rankings::RankingAutomation::Register();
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
        auto language = AppCommon::LanguageByName(args[0]);
        if (!language)
            return "no language is named '" + args[0] + "'";
        // The language changes first, so that RefreshText looks the texts up in the new one.
        root->SetLanguage(*language);
        root->RefreshText();
        return std::string();
    });
    // The lobby's help button opens it once the lobby is built.
    platform::AutomationRegistry::RegisterCall("MetaGame.PopupTutorial.Show", [](const auto&) {
        return MetaGame::PopupManager::ShowPopup<MetaGame::PopupTutorial>() != nullptr
                   ? std::string()
                   : std::string("the popup layer is not there");
    });
}

void GameScene::RegisterDeviceServices() {
    using platform::AutomationRegistry;
    AutomationRegistry::RegisterDump("share", [] { return platform::ShareSheet::ToJson(); });
    // The support mail goes out through UrlHandler as a link starting with "mailto:", hence the
    // prefix.
    AutomationRegistry::RegisterDump("mail",
                                     [] { return platform::UrlHandler::ToJson("mailto:"); });
    AutomationRegistry::RegisterDump("reminders",
                                     [] { return platform::LocalNotifications::ToJson(); });
    // The hall of fame shares once it is built; scripts share any text or file now.
    auto withRoot = [](auto action) {
        // The action is captured by value because the returned closure outlives the withRoot call
        // that made it.
        return [action](const std::vector<std::string>& args) {
            AppCommon* root = AppCommon::instance();
            if (root == nullptr)
                return std::string("the root has not started");
            return action(*root, args);
        };
    };
    AutomationRegistry::RegisterCall("App.AppCommon.ShareNative",
                                     withRoot([](AppCommon& root, const auto& args) {
                                         std::string text;
                                         // Rebuilds a text that arrives split into words: "hello"
                                         // and "world" give "hello world", with no space before
                                         // the first word. No arguments give an empty text, to
                                         // which ShareNative still adds the market link.
                                         for (const std::string& word : args)
                                             text += (text.empty() ? "" : " ") + word;
                                         root.ShareNative(text);
                                         return std::string();
                                     }));
    AutomationRegistry::RegisterCall("App.AppCommon.ShareNativeWithFile",
                                     withRoot([](AppCommon& root, const auto& args) {
                                         // Unlike the text call, this one joins nothing, so a path
                                         // with spaces must arrive as a single argument; the check
                                         // also guards the read of args[0].
                                         if (args.size() != 1)
                                             return std::string("wants the path of one file");
                                         root.ShareNativeWithFile(args[0]);
                                         return std::string();
                                     }));
    // No flow of the game opens the rating prompts.
    AutomationRegistry::RegisterCall("App.AppCommon.ShowEnjoy",
                                     withRoot([](AppCommon& root, const auto&) {
                                         // This one call can lead to both prompts: the right
                                         // button closes the first and opens ShowRateUs after
                                         // RATE_US_DELAY, while the left one opens the support
                                         // mail.
                                         root.ShowEnjoy();
                                         return std::string();
                                     }));
}

}  // namespace App
