#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "metagame/popup_stage_fail.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace platform {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace platform

namespace MetaGame {

class SheetScroll;

// The result screen after a round: the score sheet (points per bread, the best combo, the
// total) scrolls by while the best score and the week's ranking are recorded; then the
// round's coins are credited, the gift gauge fills (a full one waits for its box to be
// opened) and the bottom buttons come: retry, home, the bread screen and the leaderboard.
class PopupStageClear : public PopupStageFail {
public:
    METAGAME_POPUP(PopupStageClear);

    static constexpr int BREADS = 8;
    // The sheet: one row per bread collected, under a part of fixed height.
    static constexpr float ROW_HEIGHT = 0.125f * 800.0f;
    static constexpr float SHEET_FIXED_HEIGHT = 420.0f;
    // The scroll runs about 3.3 s at speed 1; a tap skips it once this much has run.
    static constexpr float SCROLL_SPEED = 0.3f;
    static constexpr float SKIPPABLE_AFTER = 0.2f;
    static constexpr float RANKING_PAUSE = 0.3f;
    // The gift gauge is this wide empty and grows by the range when full; it fills in 0.5 s.
    static constexpr float GAUGE_EMPTY_WIDTH = 80.0f;
    static constexpr float GAUGE_RANGE = 400.0f;
    static constexpr float GAUGE_HEIGHT = 70.0f;
    static constexpr float GAUGE_FILL_SPEED = 2.0f;
    // The gift points a box needs when the table has no row for it.
    static constexpr int DEFAULT_GIFT_REQUIREMENT = 28800;

    static constexpr const char* KEY_TITLE = "UI_RESULT_TITLE";
    static constexpr const char* KEY_SKIP = "UI_TAP_TO_SKIP";
    static constexpr const char* KEY_ROW = "UI_SHEET_ROW";
    static constexpr const char* KEY_POINTS = "UI_POINTS_FORMAT";
    static constexpr const char* KEY_COMBO = "UI_COMBO_COUNT";
    static constexpr const char* KEY_COINS = "UI_COIN_GAIN";
    static constexpr const char* KEY_RANK_OUT = "UI_RANK_OUT";
    static constexpr const char* KEY_RANK = "UI_RANK_FORMAT_LINES";
    static constexpr const char* KEY_BEST = "UI_BEST_SCORE_FORMAT";

    SheetScroll* m_Scroll = nullptr;
    // Entry j - 1 belongs to bread j.
    std::array<platform::Text*, BREADS> m_BreadCount{};
    std::array<platform::Text*, BREADS> m_BreadPoint{};
    std::array<platform::GameObject*, BREADS> m_BreadCell{};
    platform::Text* m_BreadScore = nullptr;
    platform::Text* m_Score = nullptr;
    platform::Text* m_ComboLabel = nullptr;
    platform::Text* m_ComboValue = nullptr;
    platform::Text* m_GetCoin = nullptr;
    platform::Text* m_Ranking = nullptr;
    platform::Text* m_BestScore = nullptr;
    platform::Text* m_BonusPoint = nullptr;
    platform::GameObject* m_BonusGift = nullptr;
    platform::RectTransform* m_BonusGauge = nullptr;
    platform::GameObject* m_BreadLv = nullptr;
    platform::Text* m_LevelUpCnt = nullptr;
    platform::GameObject* m_Bottom = nullptr;
    platform::GameObject* m_GiftOn = nullptr;
    platform::Image* m_GiftOff = nullptr;
    // The home button, which Enter presses once the bottom bar is there.
    platform::GameObject* m_Home = nullptr;
    // Where the first shown row's centre sits below the sheet's top; the rows follow it
    // ROW_HEIGHT apart.
    float m_RowsTop = 0.0f;
    // The fixed captions, written in the current language at each opening.
    std::vector<std::pair<platform::Text*, std::string>> m_Captions;

    // The gift points box `giftCount` needs.
    static int GiftRequirement(int giftCount);
    // The round's total when bread j's pieces score entry j - 1: the pieces at their points
    // and two points per step of the best combo.
    static std::int64_t SheetTotal(const std::array<int, BREADS>& pointsPerPiece);
    static float SheetHeight(int shownRows);
    // The gauge's width at `fill` (0 to 1) of the requirement.
    static float GaugeWidth(float fill);

    void OnRetry();
    // The close button and the back key: back to the lobby.
    void OnClose() override;
    void OnBread();
    void ShowRanking();
    void ShowGift();
    // The badge on the bread button: the breads that have the pieces for their next level.
    void RefreshLeveupInfo();
    platform::GameObject* SubmitButton() const override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The sheet's rows and sums; returns the round's total.
    int FillSheet();
    void FillGift(int total);
    void RecordBest(int total);
    // The round's coins go to the player once, whichever way the screen is left.
    void CreditRoundCoins();
    // Leaving by retry or home: the sequence stops and nothing of the round is lost.
    void Leave();
    void SetGauge(float fill);
    platform::Routine Co_ScrollAni(float speed);
    platform::Routine Co_FillGauge();

    bool _scrollAni = true;
    bool _coinsOwed = false;
    platform::RoutineHandle _sequence;
};

}  // namespace MetaGame
