#include "app/root/morvale.h"

#include <atomic>
#include <chrono>
#include <memory>

#include "app/mv_sound_manager.h"
#include "app/sound_manager.h"
#include "ingame/ui_controller.h"
#include "metagame/ui_controller.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/host/application.h"
#include "platform/services/analytics.h"
#include "platform/services/cloud/cloud_client.h"
#include "platform/services/local_notifications.h"
#include "player/ext/extension_method.h"
#include "player/mv_user.h"
#include "player/user_autosave.h"
#include "rankings/ranking_manager.h"
#include "static_data/database.h"

namespace App {
namespace {

// Logged straight to the analytics service: the start-up does not ask whether it is up.
void Funnel(const char* event) {
    platform::Analytics::LogEvent(event);
}

}  // namespace

void Morvale::Init() {
    MetaGame::UIController::ShowLoading();
    SetLanguage(ELanguage::Ko);
    InitSystem();
    // The embedded backend starts while the tables load; the sign-in still waits for them.
    Cloud_Prepare();
    ApplyLanguageFlag();
    _instance.Claim(this);
    MVUser::Init();
    gameObject().AddComponent<UserAutosave>();
    SoundManager::Init();
    MVSoundManager::AssignClipID();
    SoundManager::PlayBGM(MVSoundManager::BGM_title);
    Database::Load([this](bool isSuccess) { OnDataLoaded(isSuccess); });
}

void Morvale::OnDataLoaded(bool /*isSuccess*/) {
    InitAdManager();
    MetaGame::UIController::HideLoading();
    StartRoutine(Co_InitProcess(), "Co_InitProcess");
}

platform::Routine Morvale::Co_InitProcess() {
    MetaGame::UIController::HideLoading();
    Funnel("funnel_init_1");
    co_await Co_InitializeCloud();
    Funnel("funnel_init_2");
    co_await Co_InitializeAds();
    Funnel("funnel_init_3");
    MetaGame::UIController::ShowTitle();
    Funnel("funnel_init_4");
    Funnel("funnel_init_5");
    Rankings::RankingManager::GetLeaderBoard([](bool) {
        if (AppCommon* root = AppCommon::instance())
            root->RefreshText();
    });
    Funnel("funnel_init_6");
    SetLocalNotification();
    Funnel("funnel_init_7");
    Cloud_RegistMessage(nullptr);
    startupFinished_ = true;
}

// The backend's callbacks may come from its worker threads: they only clear a flag that
// this routine polls once per frame.
platform::Routine Morvale::Co_InitializeCloud() {
    auto waiting = std::make_shared<std::atomic<bool>>(true);
    auto available = std::make_shared<std::atomic<bool>>(false);
    Funnel("funnel_init_1-1");
    Cloud_Init([waiting, available](bool result) {
        available->store(result);
        waiting->store(false);
    });
    while (waiting->load())
        co_await platform::NextFrame();
    // An unavailable backend cannot sign anyone in: skip the sign-in and go on without a
    // user id; the leaderboard and push registration then answer as unavailable.
    if (!available->load())
        co_return;
    // The embedded backend's port is only known now; paths are appended to this root.
    CLOUD_URL = platform::CloudClient::RootUrl();

    Funnel("funnel_init_1-2");
    waiting->store(true);
    Cloud_LoginAnonymous([waiting](bool) { waiting->store(false); });
    while (waiting->load())
        co_await platform::NextFrame();
}

platform::Routine Morvale::Co_InitializeAds() {
    InitAdManager();
    co_await platform::NextFrame();
    ShowAdBanner();
    co_await platform::NextFrame();
}

bool Morvale::IsIngamePlaying() {
    return InGame::UIController::IsIngamePlaying();
}

void Morvale::ShowIngamePause() {
    InGame::UIController::ShowPause();
}

// The second request is ignored by the ads service because a banner is already held.
void Morvale::ShowAdBanner() {
    AppCommon::ShowAdBanner();
    AppCommon::ShowAdBanner();
}

void Morvale::ShowLoading() {
    MetaGame::UIController::ShowLoading();
}
void Morvale::HideLoading() {
    MetaGame::UIController::HideLoading();
}

void Morvale::RefreshText() {
    MetaGame::UIController::Refresh();
    InGame::UIController::RefreshText();
}

void Morvale::ApplyLanguageFlag() {
    const platform::Application* app = platform::Application::Current();
    if (app == nullptr || app->options().language.empty())
        return;
    if (auto language = LanguageByName(app->options().language))
        SetLanguage(*language);
    else
        platform::Log::Warning("--language: no language is named '" + app->options().language +
                               "'; the game stays in Korean");
}

// Noon of the next seven days, then ten and seventeen days on: the earliest reminder is
// always tomorrow, so a player who comes every day is reminded only when away.
void Morvale::SetLocalNotification() {
    platform::LocalNotifications::ClearShown();
    CancelAllLocalNotification();
    namespace chrono = std::chrono;
    const platform::LocalTime now = platform::Clock::Now();
    const platform::LocalTime base{chrono::floor<chrono::days>(now) + chrono::hours{12}};
    const std::string title = VelkUtil::ExtensionMethod::Locale("LOCAL_NOTIFICATION_TITLE");
    const std::string body = VelkUtil::ExtensionMethod::Locale("LOCAL_NOTIFICATION_BODY");
    constexpr int DAYS_AFTER[] = {1, 2, 3, 4, 5, 6, 7, 10, 17};
    int id = 1;
    for (int days : DAYS_AFTER)
        RegistLocalNotification(id++, title, body, base + chrono::days{days});
}

}  // namespace App
