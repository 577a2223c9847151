#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/scene_singleton.h"
#include "static_data/e_language.h"

namespace App {

// The reusable application shell: the start-up skeleton, the back key, focus changes,
// delayed calls, the language and thin wrappers over the device and cloud services. Most
// game-facing operations are virtual hooks with neutral bodies that the game's root fills.
class AppCommon : public platform::Component {
public:
    using CALLBACK_VOID = std::function<void()>;
    using CALLBACK_BOOLEAN = std::function<void(bool result)>;
    using ELanguage = App::ELanguage;

    // The status of the cloud backend's dependency check; the backend counts as unavailable
    // until a check succeeds.
    enum class DependencyStatus { Available, UnavailableOther };

    static constexpr float FOCUS_GRACE_SECONDS = 5.0f;
    static constexpr float PAUSE_AD_SECONDS = 10.0f;
    static constexpr const char* KEY_LANGUAGE = "AppCommon.Language";
    static constexpr const char* KEY_AD_SHOW_COUNT = "AppCommon.adShowCount";
    // The advertising settings the shell passes: the desktop's test device, no gender, the
    // birthday and keyword the design gives.
    static constexpr const char* AD_TEST_DEVICE = "MORVALE-DESKTOP-TEST-DEVICE";
    static constexpr std::chrono::year_month_day AD_BIRTHDAY{
        std::chrono::year{1985}, std::chrono::January, std::chrono::day{1}};
    static constexpr const char* AD_KEYWORD = "game";
    static constexpr float INTERSTITIAL_WAIT_SECONDS = 10.0f;
    static constexpr float REWARD_VIDEO_WAIT_SECONDS = 20.0f;
    static constexpr const char* ROUTINE_SHOW_INTERSTITIAL = "Co_ShowInterstitial";
    static constexpr const char* ROUTINE_REWARD_VIDEO = "Co_RewardBasedVideo";
    // The analytics service's predefined names.
    static constexpr const char* EVENT_EARN_VIRTUAL_CURRENCY = "earn_virtual_currency";
    static constexpr const char* PARAM_VIRTUAL_CURRENCY_NAME = "virtual_currency_name";
    static constexpr const char* PARAM_VALUE = "value";

    ~AppCommon() override;

    static AppCommon* instance() { return _instance; }

    // The current text language; a write stores it at once.
    ELanguage Language() const { return _language; }
    static ELanguage CurrentLanguage() { return _language; }
    void SetLanguage(ELanguage language);
    // Chooses the language at start-up: the stored one, else the desktop's.
    void SetLanguage();
    static ELanguage DeviceLanguage();
    static ELanguage MapDeviceLanguage(const std::string& localeName);
    static const char* LanguageName(ELanguage language);
    // The language tag the text renderer uses for fonts and line breaking.
    static const char* LanguageTag(ELanguage language);

    static void DelayCall(CALLBACK_VOID method, float time);
    // Back to a fresh process's state: no language chosen.
    static void ResetStatics() { _language = ELanguage::None; }
    int GetPopupCount() const;
    void CloseCurrentPopup();
    int AD_REWARD() const;
    int INIT_CASH() const;

    void InitSystem();
    void ShowQuitPopup();
    void Exit();

    // Advertising for the screens: the banner off for the rest of the run, a rewarded video
    // asked for in advance, and one shown; `callback(true)` only when the player earned it.
    void PrepareInterstitial();
    void HideAdBanner();
    void RequestRewardAd();
    void ShowRewardBasedVideo(CALLBACK_BOOLEAN callback);
    // Waits up to 10 s for the unit's interstitial and shows it; an absent unit does nothing.
    void ShowInterstitial(const std::string& adsId);
    void StopLoadingInterstitial();
    void SetAdsTimeForPause();
    float prvAdsTime() const { return _prvAdsTime; }
    // The stored count of ads shown; nothing in the game reads or changes it.
    static int AdShowCount();
    static void AdShowCount(int count);
    // The platform's game services on the desktop: signed out, and nothing shows a screen.
    static bool IsEnabledSocialLogin();
    void Social_Login();
    void Social_Logout() {}
    void Social_ShowAchivementsUI();
    void Social_ShowLeaderboardUI();
    void Social_PostLeaderboard(const std::string& /*boardID*/, long /*score*/) {}
    // Whether the platform's game services have a signed-in local user; never here.
    static bool IsSocialSignedIn() { return false; }

    // Whether the cloud backend's dependency check has succeeded; the tested analytics
    // events are dropped until it has.
    static bool IsCloudAvailable();
    // The analytics service's predefined event for virtual currency earned; dropped while
    // the cloud backend is unavailable.
    static void Analytics_EarnVirtualCurrency(const std::string& name, int amount);

    // Virtual operations, in the shell's slot order.
    virtual void Init() { InitSystem(); }
    virtual bool IsIngamePlaying() { return false; }
    virtual void ShowIngamePause() {}
    virtual bool IsSupportLoadingQuit() { return false; }
    virtual void CloseLoading() {}
    virtual void Google_OnAuthenticate(bool /*success*/) {}
    virtual void InitAdManager();
    virtual void ShowAdBanner();
    virtual void ShowAd_OnGameClear();
    virtual void ShowLoading() {}
    virtual void HideLoading() {}
    virtual void SFX_Button() {}
    virtual void RefreshText() {}
    virtual void ShowTitle() {}
    virtual void Cloud_Init(CALLBACK_BOOLEAN callback);
    virtual void Cloud_LoginAnonymous(CALLBACK_BOOLEAN callback);
    virtual void Cloud_RegistMessage(CALLBACK_BOOLEAN callback);
    virtual void Cloud_InitRemoteConfig(CALLBACK_BOOLEAN callback);

    const std::string& CLOUD_UID() const { return _cloudUid; }
    bool skipPauseAd() const { return skipPauseAd_; }
    void SetSkipPauseAd(bool skip) { skipPauseAd_ = skip; }
    float pauseTime() const { return _pauseTime; }
    DependencyStatus dependencyStatus() const { return dependencyStatus_; }

    // Errors and exceptions of the log go to crash reporting, twice: as a log line and as
    // a non-fatal exception.
    static void LogMessageReceiver(const platform::LogLine& line);

protected:
    void Start() override { Init(); }
    void Update(float deltaTime) override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

    void InitSocialSdk();
    void InitErrorSend();
    static void RegisterAdCalls();
    platform::Routine Co_ShowInterstitial(std::string adsId);
    platform::Routine Co_RewardBasedVideo(CALLBACK_BOOLEAN callback);

    static inline platform::SceneSingleton<AppCommon> _instance;
    static inline ELanguage _language = ELanguage::None;
    std::string _cloudUid;
    float _prvAdsTime = 0.0f;
    float _pauseTime = 0.0f;
    DependencyStatus dependencyStatus_ = DependencyStatus::UnavailableOther;
    bool skipPauseAd_ = false;
    platform::Log::SubscriptionId logSubscription_ = 0;
};

}  // namespace App
