#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/scene_singleton.h"
#include "platform/services/cloud/cloud_task.h"
#include "platform/services/database_snapshot.h"
#include "static_data/e_language.h"

namespace App {

// The reusable application shell: the start-up skeleton, the back key, focus changes,
// delayed calls, the language and thin wrappers over the device and cloud services. Most
// game-facing operations are virtual hooks with neutral bodies that the game's root fills.
class AppCommon : public platform::Component {
public:
    using CALLBACK_VOID = std::function<void()>;
    using CALLBACK_BOOLEAN = std::function<void(bool result)>;
    using CALLBACK_SNAPSHOT = std::function<void(const platform::DatabaseSnapshot& snapshot)>;
    using CALLBACK_STRING = std::function<void(const std::string& text)>;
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
    static constexpr const char* EVENT_SPEND_VIRTUAL_CURRENCY = "spend_virtual_currency";
    static constexpr const char* PARAM_ITEM_NAME = "item_name";
    static constexpr const char* EVENT_LOGIN = "login";
    static constexpr const char* EVENT_SIGN_UP = "sign_up";
    static constexpr const char* PARAM_METHOD = "method";
    static constexpr const char* LOGIN_METHOD = "GUEST";
    static constexpr const char* EVENT_TUTORIAL_BEGIN = "tutorial_begin";
    static constexpr const char* EVENT_TUTORIAL_COMPLETE = "tutorial_complete";
    static constexpr const char* EVENT_LEVEL_UP = "level_up";
    static constexpr const char* PARAM_LEVEL = "level";

    // Device services: stored keys, the phone's preferred share target and the texts.
    static constexpr const char* KEY_REVIEW_ASK = "IsReviewAsk";
    static constexpr const char* KEY_PUSH_ENABLE = "AppCommon.PushEnable";
    static constexpr const char* KEY_PUSH_TOKEN = "AppCommon.pushToken";
    static constexpr const char* SHARE_TARGET = "com.kakao.talk";
    static constexpr const char* KEY_SHARE_COPIED = "UI_SHARE_COPIED";
    static constexpr const char* KEY_SHARE_FILE_COPIED = "UI_SHARE_FILE_COPIED";
    static constexpr const char* MAIL_USER_INFO = "\n\n\n유저 정보 : ";
    static constexpr const char* MAIL_USER_INFO_END = "\n\n\n";
    static constexpr int REMINDER_CANCEL_LAST_ID = 10;
    static constexpr float RATE_US_DELAY = 0.1f;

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
    // The language of one of the ten names LanguageName gives; nothing for any other text.
    static std::optional<ELanguage> LanguageByName(const std::string& name);
    // The language tag the text renderer uses for fonts and line breaking.
    static const char* LanguageTag(ELanguage language);

    static void DelayCall(CALLBACK_VOID method, float time);
    // Back to a fresh process's state: no language chosen, the backend unavailable, no user.
    static void ResetStatics();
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
    // events and the remote configuration are skipped until it has.
    static bool IsCloudAvailable();
    // The analytics service's predefined event for virtual currency earned; dropped while
    // the cloud backend is unavailable.
    static void Analytics_EarnVirtualCurrency(const std::string& name, int amount);
    // The signed-in user's id: the one of this run, else (read once) a user signed in by
    // an earlier run; empty when nobody is. Any thread may read it.
    static std::string CLOUD_UID();
    static void SetCLOUD_UID(std::string uid);
    static DependencyStatus dependencyStatus() { return dependencyStatus_; }
    // Logs how a cloud task ended; true only for one that ran to completion.
    static bool LogTaskCompletion(const platform::CloudTask& task, const std::string& operation);
    // A web GET run by a routine on this component: `callback(body)` on the main thread
    // when it succeeds, nothing at all when it fails.
    void Cloud_FetchWithURL(CALLBACK_STRING callback, std::string url);

    // The analytics service's other predefined events; no flow of the game logs them. All are
    // dropped while the cloud backend is unavailable.
    static void Analytics_SpendVirtualCurrency(const std::string& name, int amount);
    static void Analytics_Login();
    static void Analytics_SignUp(const std::string& platform);
    static void Analytics_TutorialBegin();
    static void Analytics_TutorialComplete();
    // The level-up event, under the name the shell gives it.
    static void Analytics_TutorialBegin(int level);

    // The platform game services' own calls; there are none on the desktop.
    void Google_ShowLeaderboardUI() {}
    void Google_ShowAchievementsUI() {}
    void Google_Login() {}
    void Google_Logout() {}
    void Google_DoPostScore(const std::string& /*leaderboard*/, long /*score*/) {}
    void Google_DoAchievementIncrement(const std::string& /*achId*/, int /*cnt*/) {}
    void Google_DoAchievement(const std::string& /*achId*/) {}

    // Device services: sharing, the support mail, the rating prompts and local reminders.
    // The store page (the Systems value MARKET_URL_AOS).
    static std::string REVIEW_URL();
    static std::string AppVersion();
    // 1 once the player has gone to the store from this version's rating prompt.
    static bool IsReviewAsk();
    static void IsReviewAsk(bool asked);
    static int PushEnable();
    static void PushEnable(int enable);
    static std::string PushToken();
    static void PushToken(const std::string& token);
    void ShareNative(const std::string& contents);
    void ShareNativeWithFile(const std::string& path);
    // Where a screen writes the picture it shares: one file in the data folder.
    static std::string SharePicturePath();
    void SendEmail();
    // The URL SendEmail opens: mailto with the escaped subject and body, the user-info
    // prefix escaped too.
    std::string SupportMailUrl() const;
    // URL escaping of the UTF-8 text with a space as "%20", never "+".
    static std::string EscapeURL(const std::string& url);
    void ShowEnjoy();
    void ShowRateUs();
    // Hands the URL to the device's handler (mail client, browser).
    static void OpenURL(const std::string& url);
    void RegistLocalNotification(int id, const std::string& title, const std::string& body,
                                 platform::LocalTime fireTime);
    void CancelAllLocalNotification();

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
    // Starts what Cloud_Init will look for, so that it finds it ready.
    static void Cloud_Prepare();
    virtual void Cloud_LoginAnonymous(CALLBACK_BOOLEAN callback);
    // The node operations address the backend's one database: `url` is taken and ignored.
    // Their callbacks run on a worker thread of the cloud client.
    virtual void Cloud_SetDataBase(CALLBACK_BOOLEAN callback, std::string url, std::string path,
                                   std::string value);
    virtual void Cloud_SyncDataBase(CALLBACK_BOOLEAN callback, std::string url, std::string path,
                                    std::string json);
    virtual void Cloud_SyncUserData(CALLBACK_BOOLEAN callback, std::string url, std::string json);
    virtual void Cloud_FetchDataBase(CALLBACK_SNAPSHOT onComplete, CALLBACK_VOID onFail,
                                     std::string url, std::string path);
    virtual void Cloud_RemoveDataBase(CALLBACK_BOOLEAN callback, std::string url, std::string path);
    virtual void Cloud_RegistMessage(CALLBACK_BOOLEAN callback);
    virtual void Cloud_InitRemoteConfig(CALLBACK_BOOLEAN callback);

    bool skipPauseAd() const { return skipPauseAd_; }
    void SetSkipPauseAd(bool skip) { skipPauseAd_ = skip; }
    float pauseTime() const { return _pauseTime; }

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
    platform::Routine Co_FetchWithURL(CALLBACK_STRING callback, std::string url);
    // Points the cloud client at the backend the command line names, once.
    static void EnsureCloudConfigured();
    static void RegisterAdCalls();
    platform::Routine Co_ShowInterstitial(std::string adsId);
    platform::Routine Co_RewardBasedVideo(CALLBACK_BOOLEAN callback);

    static inline platform::SceneSingleton<AppCommon> _instance;
    static inline ELanguage _language = ELanguage::None;
    // Written by the cloud client's worker threads, so behind a lock.
    static inline std::mutex cloudUidMutex_;
    static inline std::string _cloudUid;
    static inline std::atomic<DependencyStatus> dependencyStatus_{
        DependencyStatus::UnavailableOther};
    float _prvAdsTime = 0.0f;
    float _pauseTime = 0.0f;
    bool skipPauseAd_ = false;
    platform::Log::SubscriptionId logSubscription_ = 0;
};

}  // namespace App
