#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ingame/e_bread.h"
#include "platform/core/clock.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/scene_singleton.h"
#include "static_data/reward_type.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace MetaGame {

// The lobby: the title screen with the play button, the best score, the weekly rank and the
// time left in the ranking week, the daily bonus, the bread upgrade badge and the menu
// buttons; and the play flow from the play button through a round back to the lobby. One
// instance in the scene; the static operations act on it and do nothing before it wakes.
class UIController : public platform::Component {
public:
    using CALLBACK_VOID = std::function<void()>;

    static constexpr float PULSE_SCALE = 1.1f;
    static constexpr float RANKING_REFRESH_SECONDS = 0.25f;
    static constexpr float PLAY_BGM_DELAY = 1.0f;
    static constexpr float LOBBY_BGM_VOLUME_AFTER_ROUND = 0.5f;
    static constexpr int MAX_BREAD_LEVEL = 10;
    static constexpr const char* KEY_MESSAGE_TITLE = "UI_NOTICE";

    static inline platform::SceneSingleton<UIController> singleton;

    platform::GameObject* m_Title = nullptr;
    platform::GameObject* m_IngameCanvas = nullptr;
    platform::GameObject* m_Loading = nullptr;
    platform::GameObject* m_PlayBtn = nullptr;
    platform::Text* m_TitleText = nullptr;
    platform::GameObject* m_BestLevel = nullptr;
    platform::GameObject* m_LevelUpMark = nullptr;
    platform::Text* m_LevelUpCnt = nullptr;
    platform::GameObject* m_Leaderboard = nullptr;
    platform::Text* m_Ranking = nullptr;
    platform::Text* m_RankingTime = nullptr;
    platform::GameObject* m_DailyBonusActive = nullptr;
    platform::GameObject* m_DailyBonusCounting = nullptr;
    platform::Text* m_DailyBonusLabel = nullptr;
    // The captions the layout writes once per language: the play button, the menu buttons.
    std::vector<std::pair<platform::Text*, std::string>> m_Captions;

    static bool IsReady() { return singleton != nullptr; }

    static void ShowTitle();
    static void Refresh();
    static void ShowLoading();
    static void HideLoading();
    // The round's screen in place of the title; the screen is built the first time.
    static void ShowIngame();
    static void RePlayIngame();
    static void PlayRetryStage();
    static void PlayIngame();
    static void ShowLeaderBoard();
    // The ranking-name prompt's OK and close: the name is stored, or an empty one explained.
    static void OnRankingName();
    static void ShowMessage(const std::string& text, const std::string& label, CALLBACK_VOID ok);

    void RefreshRanking(int rank, platform::LocalTime endTime);
    void RefreshBalloon();
    void RefreshText();
    void SetDailyBonusActive();
    void OnPlayEnd();
    void ShowStageClearPopup();
    void InvokePlayBgm();
    void ShowBreadShare(InGame::EBread type);

    void OnPlay();
    void OnClickDailyBonus();
    void OnLeaderBoard();
    void OnBreadLevelUP();
    void OnCollection();
    void OnHelp();
    void OnAchivement();
    void OnRanking();
    void OnSetting();

    // The texts of the displays, as the refreshes write them.
    static std::string RankingText(int rank);
    static std::string RankingTimeText(std::chrono::milliseconds span);
    // The bonus countdown's label for `seconds` to midnight; empty from 0 down, when the
    // bonus is available again.
    static std::string BonusCountdownText(std::int64_t seconds);
    // The breads that have the pieces for their next level.
    static int UpgradableBreads();
    // Whether today's bonus is still to be claimed: the last claim was on another calendar
    // day.
    static bool IsDailyBonusAvailable();
    // The Sunday midnight that ends the ranking week of `now`.
    static platform::LocalTime RankingWeekEnd(platform::LocalTime now);

    ~UIController() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update(float deltaTime) override;

private:
    void StartBonusCountdown();
    void GrantDailyReward(::RewardType type, int cnt, bool extra);
    void OnExtraDailyBonus(::RewardType type, int cnt);
    void ShowDailyBonusNotice(const std::string& contents);
    void RefreshCaptions();
    static void RegisterScriptCalls();

    platform::Routine Co_PulsePlayButton();
    platform::Routine Co_RankingSummary();
    platform::Routine Co_BonusCountdown();
};

}  // namespace MetaGame
