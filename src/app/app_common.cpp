/*
 * Runs the application's shell: it picks and stores the text language, turns the back key into
 * closing a popup, pausing or a quit prompt, and shows ads through routines that poll each frame
 * until one is loaded. The default Init sets the language first and then subscribes to the log, so
 * that errors reach crash reporting. Code without an object at hand goes through _instance and
 * checks it for null, since it can run when no shell is alive. InitAdManager initialises the ad
 * manager before it requests the first interstitial, the one ShowAd_OnGameClear later waits for.
 */
#include "app/app_common.h"

#include <algorithm>
#include <cstdlib>

#include "app/ad_manager.h"
#include "app/popup_manager_entry.h"
#include "platform/automation/automation_registry.h"
#include "platform/core/input.h"
#include "platform/core/prefs.h"
#include "platform/core/reset_registry.h"
#include "platform/core/time.h"
#include "platform/host/application.h"
#include "platform/services/ads/ad_position.h"
#include "platform/services/analytics.h"
#include "platform/services/crash_reporter.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"
#include "static_data/remote_config.h"
#include "static_data/systems.h"

namespace App {
namespace {

// Seconds between the confirmed quit and the call to Exit; kept below QUIT_DELAY so that Exit gets
// its turn before the direct quit.
constexpr float EXIT_DELAY = 0.1f;
constexpr float QUIT_DELAY = 0.5f;

struct LanguageInfo {
    ELanguage language;
    const char* name;
    const char* tag;
};

// The None row has to stay first, because InfoOf falls back to index 0. Its "en" tag gives the
// text renderer a usable language before one is chosen.
constexpr LanguageInfo LANGUAGES[] = {
    {ELanguage::None, "None", "en"},
    {ELanguage::En, "En", "en"},
    {ELanguage::Ko, "Ko", "ko"},
    {ELanguage::Ja, "Ja", "ja"},
    {ELanguage::Zh_Simp, "Zh_Simp", "zh-Hans"},
    {ELanguage::Zh_Trad, "Zh_Trad", "zh-Hant"},
    {ELanguage::De, "De", "de"},
    {ELanguage::Fr, "Fr", "fr"},
    {ELanguage::Es, "Es", "es"},
    {ELanguage::Th, "Th", "th"},
    {ELanguage::Id, "Id", "id"},
};

const LanguageInfo& InfoOf(ELanguage language) {
    for (const auto& info : LANGUAGES) {
        if (info.language == language)
            return info;
    }
    // Reached by a value with no row, such as an outdated number read from the preferences; it is
    // then named "None" and rendered as "en".
    return LANGUAGES[0];
}

// The initialiser does the work: it registers ResetStatics during static initialisation. The
// constant itself is not read, hence the attribute.
[[maybe_unused]] const bool registered = platform::ResetRegistry::Add(
    platform::ResetRegistry::Stage::Game, "AppCommon", &AppCommon::ResetStatics);

}  // namespace

void AppCommon::ResetStatics() {
    _language = ELanguage::None;
    dependencyStatus_ = DependencyStatus::UnavailableOther;
    // Only the user id needs the lock; dependencyStatus_ is atomic.
    std::lock_guard lock(cloudUidMutex_);
    _cloudUid.clear();
}

AppCommon::~AppCommon() {
    // Repeated from OnDestroy to cover a component that is destroyed without that call, so
    // _instance is not left pointing at freed memory.
    _instance.Release(this);
}

void AppCommon::OnDestroy() {
    platform::Log::Unsubscribe(logSubscription_);
    // Zero means "not subscribed"; InitErrorSend tests for it before subscribing.
    logSubscription_ = 0;
    _instance.Release(this);
}

void AppCommon::SetLanguage(ELanguage language) {
    _language = language;
    platform::Prefs::SetInt(KEY_LANGUAGE, static_cast<int>(language));
    platform::Text::SetLanguage(LanguageTag(language));
}

void AppCommon::SetLanguage() {
    // A missing key reads as 0, which has to be the value of None for the device fallback below to
    // run. In that case None is stored for a moment and then overwritten by the device's language.
    SetLanguage(static_cast<ELanguage>(platform::Prefs::GetInt(KEY_LANGUAGE, 0)));
    if (_language != ELanguage::None)
        return;
    SetLanguage(DeviceLanguage());
}

// The desktop's locale stands for the device's system language.
AppCommon::ELanguage AppCommon::DeviceLanguage() {
    // The order is the POSIX precedence, and the first non-empty variable decides alone. With
    // LC_ALL="C" and LANG="ko_KR.UTF-8" the result is En, since "C" matches no language and LANG
    // is not looked at.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return MapDeviceLanguage(value);
    }
    return ELanguage::En;
}

// Maps a locale name to a supported language, ignoring case, with En for anything unmatched.
// "de_DE.UTF-8" becomes "de_de.utf-8" and gives De.
AppCommon::ELanguage AppCommon::MapDeviceLanguage(const std::string& localeName) {
    std::string lower = localeName;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto starts = [&](const char* prefix) { return lower.rfind(prefix, 0) == 0; };
    if (starts("zh")) {
        // Chinese is split by region or script found anywhere in the name: "zh_TW.UTF-8" and
        // "zh-Hant" give Zh_Trad, while "zh_CN" and a bare "zh" give Zh_Simp.
        bool traditional =
            lower.find("tw") != std::string::npos || lower.find("hk") != std::string::npos ||
            lower.find("mo") != std::string::npos || lower.find("hant") != std::string::npos;
        return traditional ? ELanguage::Zh_Trad : ELanguage::Zh_Simp;
    }
    // Indonesian has two entries because "in" is the older ISO code for "id".
    static const std::pair<const char*, ELanguage> map[] = {
        {"fr", ELanguage::Fr}, {"de", ELanguage::De}, {"id", ELanguage::Id}, {"in", ELanguage::Id},
        {"ja", ELanguage::Ja}, {"ko", ELanguage::Ko}, {"es", ELanguage::Es}, {"th", ELanguage::Th},
    };
    for (const auto& [prefix, language] : map) {
        // The two letters must be the whole language code, so the next character may not be a
        // letter: "es" and "es_MX" match, "est" does not.
        if (starts(prefix) &&
            (lower.size() == 2 || !std::isalpha(static_cast<unsigned char>(lower[2])))) {
            return language;
        }
    }
    return ELanguage::En;
}

const char* AppCommon::LanguageName(ELanguage language) {
    return InfoOf(language).name;
}
std::optional<AppCommon::ELanguage> AppCommon::LanguageByName(const std::string& name) {
    for (const auto& info : LANGUAGES) {
        // The match is exact and case-sensitive. "None" is refused, so a caller cannot select the
        // unset state by name.
        if (info.language != ELanguage::None && name == info.name)
            return info.language;
    }
    return std::nullopt;
}

const char* AppCommon::LanguageTag(ELanguage language) {
    return InfoOf(language).tag;
}

void AppCommon::DelayCall(CALLBACK_VOID method, float time) {
    if (_instance == nullptr || !method)
        return;
    // The qualified name is needed: the static DelayCall hides the component's own, and an
    // unqualified call would recurse into this function.
    _instance->platform::Component::DelayCall(std::move(method), time);
}

int AppCommon::GetPopupCount() const {
    return MetaGame::PopupManagerEntry::GetPopupCount();
}

void AppCommon::CloseCurrentPopup() {
    MetaGame::PopupManagerEntry::CloseCurrentPopup();
}

int AppCommon::AD_REWARD() const {
    return VelkUtil::ExtensionMethod::IntValue(
        Statics::Systems::Get(Statics::Systems::ID::AD_REWARD));
}

int AppCommon::INIT_CASH() const {
    return VelkUtil::ExtensionMethod::IntValue(
        Statics::Systems::Get(Statics::Systems::ID::INIT_CASH));
}

void AppCommon::InitSystem() {
    // The frame loop already runs at 60 frames per second. Full screen is a phone's
    // immersive mode; on the desktop the window stays as the player left it (F11 toggles).
    SetLanguage();
    InitSocialSdk();
    InitErrorSend();
}

// The social SDK on the desktop is a signed-out stand-in: initialised at once, and the
// app-activation notification only reaches the log.
void AppCommon::InitSocialSdk() {
    platform::Log::Info("Social: app activated (desktop stand-in)");
}

void AppCommon::InitErrorSend() {
    // A second InitSystem must not subscribe again, or each error would be reported once per
    // subscription.
    if (logSubscription_ != 0)
        return;
    logSubscription_ = platform::Log::Subscribe(&AppCommon::LogMessageReceiver);
}

void AppCommon::LogMessageReceiver(const platform::LogLine& line) {
    if (line.type != platform::LogType::Error && line.type != platform::LogType::Exception)
        return;
    std::string text = line.message + line.stack;
    platform::CrashReporter::Log(text);
    platform::CrashReporter::LogException(text);
}

// Handles one back-key press per frame. The loading overlay is closed first where that is
// supported, and then exactly one action follows: an open popup wins over the pause screen, and
// the quit prompt comes last.
void AppCommon::Update(float /*deltaTime*/) {
    if (!platform::Input::GetKeyDown(platform::Key::Back))
        return;
    if (IsSupportLoadingQuit())
        CloseLoading();
    if (GetPopupCount() > 0) {
        CloseCurrentPopup();
    } else if (IsIngamePlaying()) {
        ShowIngamePause();
    } else {
        ShowQuitPopup();
    }
}

// Losing focus stores the time; regaining it compares against that. Focus lost at 30 s and back at
// 42 s is a gap of 12 s, above PAUSE_AD_SECONDS, so the line is logged if skipPauseAd_ is set.
// Both directions are ignored in the first seconds after a level load, which leaves _pauseTime as
// it was.
void AppCommon::OnApplicationFocus(bool hasFocus) {
    if (platform::Time::TimeSinceLevelLoad() < FOCUS_GRACE_SECONDS)
        return;
    auto now = static_cast<float>(platform::Time::RealtimeSinceStartup());
    if (!hasFocus) {
        _pauseTime = now;
    } else if (now - _pauseTime > PAUSE_AD_SECONDS && skipPauseAd_) {
        platform::Log::Info("_______skipPauseAd___________");
    }
}

void AppCommon::ShowQuitPopup() {
    // Saved before the prompt opens, so the preferences are written whichever button is pressed.
    platform::Prefs::Save();
    using VelkUtil::ExtensionMethod;
    const MetaGame::DialogTexts texts{
        .title = ExtensionMethod::LocaleUpper("MAIN_TITLE"),
        .contents = ExtensionMethod::Locale("QUIT_CONTENTS"),
        .left = ExtensionMethod::Locale("QUIT_CANCEL"),
        .right = ExtensionMethod::Locale("QUIT_QUIT"),
    };
    // The left button is the popup's own close.
    MetaGame::PopupManagerEntry::ShowConfirm(texts, nullptr, [] {
        // Both calls are scheduled at once, so the delays count from the same press: Exit at 0.1
        // s, the direct quit at 0.5 s. The lambdas capture nothing and look up their target when
        // they fire, because the shell or the application may be gone by then.
        DelayCall(
            [] {
                if (_instance != nullptr)
                    _instance->Exit();
            },
            EXIT_DELAY);
        DelayCall(
            [] {
                if (auto* app = platform::Application::Current())
                    app->Quit();
            },
            QUIT_DELAY);
    });
}

// On the desktop the process ends through the frame loop, so the window closes and every
// quit listener (the player record's save among them) runs before the program exits.
void AppCommon::Exit() {
    if (auto* app = platform::Application::Current())
        app->Quit();
}

void AppCommon::InitAdManager() {
    AdManager::Init(AD_TEST_DEVICE, AdManager::Gender::Unknown, AD_BIRTHDAY, AD_KEYWORD);
    PrepareInterstitial();
    RegisterAdCalls();
}

// Scripts reach the interstitial and the video without the screens that show them.
void AppCommon::RegisterAdCalls() {
    using platform::AutomationRegistry;
    // The returned string is the call's result: empty for success, otherwise the reason it was
    // refused. The instance is looked up at each call, so the registration does not tie itself to
    // one component.
    AutomationRegistry::RegisterCall("App.AppCommon.ShowAd_OnGameClear", [](const auto& args) {
        if (!args.empty())
            return std::string("takes no arguments");
        if (_instance == nullptr)
            return std::string("the root has not started");
        _instance->ShowAd_OnGameClear();
        return std::string();
    });
    AutomationRegistry::RegisterCall("App.AppCommon.ShowRewardBasedVideo", [](const auto& args) {
        if (!args.empty())
            return std::string("takes no arguments");
        if (_instance == nullptr)
            return std::string("the root has not started");
        _instance->ShowRewardBasedVideo([](bool rewarded) {
            platform::Log::Info(std::string("Ads: the scripted video ") +
                                (rewarded ? "paid" : "did not pay"));
        });
        return std::string();
    });
}

void AppCommon::PrepareInterstitial() {
    AdManager::RequestInterstitial(
        Statics::Systems::Get(Statics::Systems::ID::AD_ID_STAGE_CLEAR_AOS));
}

void AppCommon::ShowAdBanner() {
    AdManager::RequestBanner(Statics::Systems::Get(Statics::Systems::ID::AD_ID_BANNER_AOS),
                             platform::AdPosition::Top);
}

void AppCommon::HideAdBanner() {
    AdManager::CloseBanner();
}

void AppCommon::RequestRewardAd() {
    AdManager::RequestRewardBasedVideo(
        Statics::Systems::Get(Statics::Systems::ID::AD_ID_REWARD_AOS));
}

// A second show takes over: the first caller never hears back.
void AppCommon::ShowRewardBasedVideo(CALLBACK_BOOLEAN callback) {
    if (!AdManager::IsLoadedRewardBasedVideo())
        RequestRewardAd();
    // Stopping the earlier routine by name keeps a single wait alive, so two routines do not
    // compete for the same video.
    StopRoutine(ROUTINE_REWARD_VIDEO);
    StartRoutine(Co_RewardBasedVideo(std::move(callback)), ROUTINE_REWARD_VIDEO);
}

// Polls once per frame for up to REWARD_VIDEO_WAIT_SECONDS with the loading overlay up. The loaded
// test comes before the timer, so a video that is ready on the last pass is still shown.
platform::Routine AppCommon::Co_RewardBasedVideo(CALLBACK_BOOLEAN callback) {
    ShowLoading();
    float timer = REWARD_VIDEO_WAIT_SECONDS;
    while (true) {
        if (AdManager::IsLoadedRewardBasedVideo()) {
            HideLoading();
            // One frame passes between hiding the overlay and showing the video, so the overlay's
            // removal can take effect first.
            co_await platform::NextFrame();
            AdManager::ShowRewardBasedVideo(std::move(callback));
            co_return;
        }
        timer -= platform::Time::DeltaTime();
        if (timer < 0.0f) {
            HideLoading();
            // The request is cancelled before the caller hears false, so the caller gets its
            // answer with the wait already closed.
            AdManager::CancelRewardBasedVideo();
            if (callback)
                callback(false);
            co_return;
        }
        co_await platform::NextFrame();
    }
}

void AppCommon::ShowAd_OnGameClear() {
    platform::Log::Info("[[__ShowAd_OnGameClear__]]");
    if (_instance != nullptr)
        _instance->ShowInterstitial(
            Statics::Systems::Get(Statics::Systems::ID::AD_ID_STAGE_CLEAR_AOS));
}

void AppCommon::ShowInterstitial(const std::string& adsId) {
    // An empty id returns before StopRoutine, so it leaves a wait already in progress untouched.
    if (VelkUtil::ExtensionMethod::IsNullOrEmpty(adsId))
        return;
    StopRoutine(ROUTINE_SHOW_INTERSTITIAL);
    StartRoutine(Co_ShowInterstitial(adsId), ROUTINE_SHOW_INTERSTITIAL);
}

// Not loaded in time: the wait ends without a word (the overlay goes, in case it was up).
platform::Routine AppCommon::Co_ShowInterstitial(std::string adsId) {
    skipPauseAd_ = true;
    float timer = INTERSTITIAL_WAIT_SECONDS;
    while (true) {
        if (AdManager::IsLoadedInterstitial(adsId)) {
            AdManager::ShowInterstitial(adsId, [] {
                // The ad manager may call back after the shell is destroyed, so the instance is
                // fetched again instead of captured.
                if (_instance == nullptr)
                    return;
                _instance->skipPauseAd_ = false;
                _instance->SetAdsTimeForPause();
            });
            co_return;
        }
        timer -= platform::Time::DeltaTime();
        if (timer < 0.0f) {
            HideLoading();
            co_return;
        }
        co_await platform::NextFrame();
    }
}

void AppCommon::StopLoadingInterstitial() {
    StopRoutine(ROUTINE_SHOW_INTERSTITIAL);
}

void AppCommon::SetAdsTimeForPause() {
    _prvAdsTime = static_cast<float>(platform::Time::RealtimeSinceStartup());
}

int AppCommon::AdShowCount() {
    return platform::Prefs::GetInt(KEY_AD_SHOW_COUNT, 0);
}

void AppCommon::AdShowCount(int count) {
    platform::Prefs::SetInt(KEY_AD_SHOW_COUNT, count);
}

bool AppCommon::IsEnabledSocialLogin() {
    // Only the value 1 switches the login on; any other number counts as off.
    return VelkUtil::ExtensionMethod::IntValue(
               Statics::RemoteConfig::Get(Statics::RemoteConfig::ID::ENABLE_GOOGLE_PLAY)) == 1;
}

// Reads the remote switch and goes no further: there is no platform sign-in on the desktop.
void AppCommon::Social_Login() {
    [[maybe_unused]] const bool enabled = IsEnabledSocialLogin();
}

void AppCommon::Social_ShowAchivementsUI() {
    if (!IsSocialSignedIn())
        Social_Login();
}

void AppCommon::Social_ShowLeaderboardUI() {
    if (!IsSocialSignedIn())
        Social_Login();
}

void AppCommon::Analytics_EarnVirtualCurrency(const std::string& name, int amount) {
    if (!IsCloudAvailable())
        return;
    platform::Analytics::LogEvent(EVENT_EARN_VIRTUAL_CURRENCY,
                                  {{PARAM_VIRTUAL_CURRENCY_NAME, name}, {PARAM_VALUE, amount}});
}

}  // namespace App
