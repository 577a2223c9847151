/*
 * Turns the finished round's counters into the result sheet and then plays it as a timed sequence.
 * OnEnable computes the total, adds it to the gift points, starts the scroll coroutine and records
 * the score, so the player's data is updated before the animation ends. The coroutine then reveals
 * ranking, gift and bottom bar in turn, pausing while a full gift is unopened. Coins are credited
 * by whichever comes first, the sequence, a button that leaves or OnDisable, and the _coinsOwed
 * flag keeps that to one time.
 */
#include "metagame/popup_stage_clear.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "app/app_common.h"
#include "app/game_analytics.h"
#include "app/sound_manager.h"
#include "ingame/play_data.h"
#include "metagame/popup_bread_levelup.h"
#include "metagame/popup_gift.h"
#include "metagame/popup_manager.h"
#include "metagame/ranking_entry.h"
#include "metagame/sheet_scroll.h"
#include "metagame/top_hud.h"
#include "metagame/ui_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/rect_transform.h"
#include "platform/core/time.h"
#include "platform/ui/image.h"
#include "platform/ui/null_safe.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"
#include "player/ext/number_format.h"
#include "player/mv_user.h"
#include "static_data/bread_level.h"
#include "static_data/point_balance.h"

namespace MetaGame {
namespace {

using platform::null_safe::SetActive;
using platform::null_safe::SetText;

using InGame::PlayData;
using VelkUtil::ExtensionMethod;
using VelkUtil::NumberFormat;

// Sums are made in 64 bits and narrowed here: a negative value becomes 0 and one above the int
// range becomes the largest int.
int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

std::string Points(std::int64_t value) {
    return ExtensionMethod::Fill(ExtensionMethod::Locale(PopupStageClear::KEY_POINTS),
                                 {NumberFormat::Grouped(value)});
}

// The round scores the pieces at the row of the bread's level, or the nearest lower one.
int PointsPerPiece(int bread) {
    const auto row = Server::Static::BreadLevel::GetAtOrBelow(MVUser::BreadLV(bread));
    return row != nullptr ? row->score : 0;
}

bool PointerBeganThisFrame() {
    const auto& events = platform::Input::PointerEvents();
    return std::any_of(events.begin(), events.end(), [](const platform::PointerEvent& event) {
        return event.phase == platform::PointerPhase::Down;
    });
}

}  // namespace

// The table is looked up by the number of gifts already opened, so the requirement can differ from
// box to box.
int PopupStageClear::GiftRequirement(int giftCount) {
    const auto row = Server::Static::PointBalance::Get(giftCount);
    return row != nullptr ? row->point : DEFAULT_GIFT_REQUIREMENT;
}

// Three rows of 100 and the fixed 420 make a sheet 720 high.
float PopupStageClear::SheetHeight(int shownRows) {
    return static_cast<float>(shownRows) * ROW_HEIGHT + SHEET_FIXED_HEIGHT;
}

// A quarter full is 0.25 * 400 + 80 = 180; a full gauge is 480 wide.
float PopupStageClear::GaugeWidth(float fill) {
    return fill * GAUGE_RANGE + GAUGE_EMPTY_WIDTH;
}

void PopupStageClear::OnEnable() {
    // Must be set before the sequence starts, since CreditRoundCoins does nothing without it.
    _coinsOwed = true;
    SetText(m_Title, ExtensionMethod::LocaleUpper(KEY_TITLE));
    // The body is the hint that a tap skips the scroll; it goes with the scroll.
    SetText(m_Contents, ExtensionMethod::Locale(KEY_SKIP));
    SetActive(m_Contents, true);
    for (const auto& [label, key] : m_Captions)
        SetText(label, ExtensionMethod::Locale(key));
    // The total feeds both the gift gauge and the best score, so the sheet is filled first.
    // FillSheet also reads the round's coins, which are set to 0 once they are credited.
    const int total = FillSheet();
    FillGift(total);
    if (m_Scroll != nullptr)
        m_Scroll->SetVerticalNormalizedPosition(0.0f);
    SetActive(m_Ranking, false);
    SetActive(m_BonusGift, false);
    SetActive(m_Bottom, false);
    // A sequence left from an earlier opening is stopped first, or two coroutines would move the
    // same sheet and gauge.
    StopRoutine(std::exchange(_sequence, {}));
    _sequence = StartRoutine(Co_ScrollAni(1.0f), "Co_ScrollAni");
    RecordBest(total);
}

void PopupStageClear::OnDisable() {
    if (App::AppCommon* root = App::AppCommon::instance())
        root->StopLoadingInterstitial();
    // Covers a screen that is disabled before the sequence reached its credit. It comes before the
    // save so that the saved player has the coins.
    CreditRoundCoins();
    MVUser::Save();
}

// A best combo of 15 and 10 pieces at 12 points give 30 + 120 = 150. Widening each count before
// multiplying keeps a large product from overflowing int.
std::int64_t PopupStageClear::SheetTotal(const std::array<int, BREADS>& pointsPerPiece) {
    std::int64_t total = 2 * static_cast<std::int64_t>(PlayData::max_combo);
    for (int bread = 1; bread <= BREADS; ++bread)
        total += static_cast<std::int64_t>(*PlayData::CollectCount(bread)) *
                 pointsPerPiece[static_cast<size_t>(bread - 1)];
    return total;
}

// Writes count and points for every bread, but only collected ones keep a visible cell. The scores
// looked up here are handed to SheetTotal, so the rows and the total use the same points per
// piece.
int PopupStageClear::FillSheet() {
    const std::string row = ExtensionMethod::Locale(KEY_ROW);
    std::array<int, BREADS> scores{};
    std::int64_t breadSum = 0;
    int shown = 0;
    for (int bread = 1; bread <= BREADS; ++bread) {
        const size_t k = static_cast<size_t>(bread - 1);
        const int score = PointsPerPiece(bread);
        scores[k] = score;
        const int count = *PlayData::CollectCount(bread);
        SetText(m_BreadCount[k],
                ExtensionMethod::Fill(row, {std::to_string(score), std::to_string(count)}));
        const std::int64_t points = static_cast<std::int64_t>(count) * score;
        SetText(m_BreadPoint[k], Points(points));
        breadSum += points;
        platform::GameObject* cell = m_BreadCell[k];
        SetActive(cell, count > 0);
        if (count <= 0)
            continue;
        // Rows of breads not collected leave no gap.
        if (cell != nullptr) {
            // Rows are placed by how many are already shown, not by bread number: with only breads
            // 1 and 4 collected, bread 4 sits 100 below bread 1. The y is negative because rows go
            // down from the top.
            auto* rect = cell->rectTransform();
            const float y = -(m_RowsTop + static_cast<float>(shown) * ROW_HEIGHT);
            rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
        }
        ++shown;
    }
    // The height depends on the number of visible rows, so it is known only after the loop.
    if (m_Scroll != nullptr)
        m_Scroll->SetContentHeight(SheetHeight(shown));
    // This sum covers the pieces alone; the combo points come in with the total below.
    SetText(m_BreadScore, Points(breadSum));
    const std::int64_t comboPoints = 2 * static_cast<std::int64_t>(PlayData::max_combo);
    const std::int64_t total = SheetTotal(scores);
    SetText(m_Score, Points(total));
    SetText(m_ComboLabel, ExtensionMethod::Fill(ExtensionMethod::Locale(KEY_COMBO),
                                                {std::to_string(PlayData::max_combo)}));
    SetText(m_ComboValue, Points(comboPoints));
    SetText(m_GetCoin, ExtensionMethod::Fill(ExtensionMethod::Locale(KEY_COINS),
                                             {NumberFormat::Grouped(PlayData::getCash)}));
    return ClampToInt(total);
}

// Adds the round's total to the stored gift points, so it must run once per round. With 7200
// points of 28800 the gauge stands at 0.25. A requirement of 0 or less counts as full, which also
// avoids dividing by zero.
void PopupStageClear::FillGift(int total) {
    const int requirement = GiftRequirement(MVUser::GiftCount());
    const int points = ClampToInt(static_cast<std::int64_t>(MVUser::GiftPoint()) + total);
    MVUser::GiftPoint(points);
    SetText(m_BonusPoint, std::to_string(points) + " / " + std::to_string(requirement));
    const double fill =
        requirement > 0 ? std::min(static_cast<double>(points) / requirement, 1.0) : 1.0;
    SetGauge(static_cast<float>(fill));
    if (m_GiftOff != nullptr)
        m_GiftOff->SetEnabled(fill < 1.0);
    // This object being active is what later holds Co_ScrollAni until the gift is opened.
    SetActive(m_GiftOn, fill >= 1.0);
}

void PopupStageClear::RecordBest(int total) {
    // The best score is stored before the ranking is refreshed, because the refresh folds it into
    // the week's list; the rank is read only after that. A rank below 1 means the player is not
    // placed.
    MVUser::BestScore(std::max(MVUser::BestScore(), total));
    Rankings::RankingEntry::RefreshRanking();
    const int rank = MVUser::LastRanking();
    SetText(m_Ranking, rank < 1 ? ExtensionMethod::Locale(KEY_RANK_OUT)
                                : ExtensionMethod::Fill(ExtensionMethod::Locale(KEY_RANK),
                                                        {std::to_string(rank)}));
    SetText(m_BestScore, ExtensionMethod::Fill(ExtensionMethod::Locale(KEY_BEST),
                                               {NumberFormat::Grouped(MVUser::BestScore())}));
    Rankings::RankingEntry::SetScore([](bool) {}, MVUser::UserName(), total);
}

void PopupStageClear::SetGauge(float fill) {
    if (m_BonusGauge != nullptr)
        m_BonusGauge->SetSizeDelta({GaugeWidth(fill), GAUGE_HEIGHT});
}

// Runs the whole presentation in order. The scroll ends when p passes 1 or when a pointer goes
// down after p has passed 0.2, about 0.7 s in at speed 1. Both endings continue with the same
// steps below, so a skip shortens only the scroll.
platform::Routine PopupStageClear::Co_ScrollAni(float speed) {
    _scrollAni = true;
    float p = 0.0f;
    while (_scrollAni && p <= 1.0f) {
        p += platform::Time::DeltaTime() * SCROLL_SPEED * speed;
        if (m_Scroll != nullptr)
            m_Scroll->SetVerticalNormalizedPosition(1.0f - p);
        if (p > SKIPPABLE_AFTER && PointerBeganThisFrame())
            _scrollAni = false;
        co_await platform::NextFrame();
    }
    // A skipped scroll stops part way, so the sheet is moved to its bottom here.
    if (m_Scroll != nullptr)
        m_Scroll->SetVerticalNormalizedPosition(0.0f);
    SetActive(m_Contents, false);
    CreditRoundCoins();
    SetActive(m_Ranking, true);
    co_await platform::WaitForSeconds(RANKING_PAUSE);
    SetActive(m_BonusGift, true);
    co_await Co_FillGauge();
    if (App::AppCommon* root = App::AppCommon::instance())
        root->ShowAd_OnGameClear();
    // ShowGift hides this object and thereby releases the wait. With no such object or a gauge not
    // yet full, the bottom bar comes at once.
    while (m_GiftOn != nullptr && m_GiftOn->activeSelf())
        co_await platform::NextFrame();
    SetActive(m_Bottom, true);
    RefreshLeveupInfo();
}

// The last step may pass the end a little; the gauge stops at it.
platform::Routine PopupStageClear::Co_FillGauge() {
    // The gift count rises only when the gift popup closes, so this is the same requirement that
    // FillGift used.
    const int requirement = GiftRequirement(MVUser::GiftCount());
    const float end = requirement > 0
                          ? static_cast<float>(std::min(
                                static_cast<double>(MVUser::GiftPoint()) / requirement, 1.0))
                          : 1.0f;
    float q = 0.0f;
    while (q <= 1.0f) {
        q += GAUGE_FILL_SPEED * platform::Time::DeltaTime();
        SetGauge(std::min(q, 1.0f) * end);
        co_await platform::NextFrame();
    }
}

void PopupStageClear::CreditRoundCoins() {
    // Clearing the flag as it is tested makes later calls return here, so the sequence, Leave and
    // OnDisable can all call this.
    if (!std::exchange(_coinsOwed, false))
        return;
    PlayData::IsPlaying = false;
    // The round's coins are taken out and zeroed in one step, then added in 64 bits and clamped so
    // that a large balance cannot wrap.
    const int coins = std::exchange(PlayData::getCash, 0);
    if (coins > 0)
        MVUser::Cash(ClampToInt(static_cast<std::int64_t>(MVUser::Cash()) + coins));
    else
        TopHud::Refresh(false);
}

void PopupStageClear::Leave() {
    // The sequence is stopped first, so it cannot show an ad or reveal buttons once the player is
    // leaving.
    StopRoutine(std::exchange(_sequence, {}));
    CreditRoundCoins();
}

void PopupStageClear::OnRetry() {
    App::SoundManager::PlayFX_BTN();
    Leave();
    // Calls the base version, because this class's own OnClose would go on to the title screen
    // instead of a new round.
    PopupStageFail::OnClose();
    UIController::RePlayIngame();
}

void PopupStageClear::OnClose() {
    Leave();
    PopupStageFail::OnClose();
    UIController::ShowTitle();
}

void PopupStageClear::OnBread() {
    App::SoundManager::PlayFX_BTN();
    // Levels may change while the bread popup is open, so the badge is counted again when it
    // closes.
    if (auto* bread = PopupManager::ShowPopup<PopupBreadLevelup>())
        bread->event_close = [this] { RefreshLeveupInfo(); };
}

void PopupStageClear::ShowRanking() {
    App::GameAnalytics::Analytics_UiClick(
        App::GameAnalytics::Analytics_UI_PATH::result_click_ranking);
    UIController::ShowLeaderBoard();
}

void PopupStageClear::ShowGift() {
    App::SoundManager::PlayFX_BTN();
    auto* gift = PopupManager::ShowPopup<PopupGift>();
    if (gift == nullptr)
        return;
    // The gift counts as opened when its popup closes, not when it is shown.
    gift->event_close = [this] {
        MVUser::GiftCount(MVUser::GiftCount() + 1);
        RefreshLeveupInfo();
    };
    SetActive(m_GiftOn, false);
    if (m_GiftOff != nullptr)
        m_GiftOff->SetEnabled(true);
    SetGauge(0.0f);
    // The count has not risen yet, so the next box is looked up with one more: at 2 opened gifts
    // this shows the requirement for 3.
    SetText(m_BonusPoint, "0 / " + std::to_string(GiftRequirement(MVUser::GiftCount() + 1)));
}

void PopupStageClear::RefreshLeveupInfo() {
    const int upgradable = UIController::UpgradableBreads();
    SetActive(m_BreadLv, upgradable > 0);
    if (upgradable > 0)
        SetText(m_LevelUpCnt, std::to_string(upgradable));
}

platform::GameObject* PopupStageClear::SubmitButton() const {
    return m_Home;
}

}  // namespace MetaGame
