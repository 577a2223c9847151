/*
 * Runs the gift boxes as a small state machine: a first pick, a video offered for a second, then
 * the reveal. OnEnable resets the state and draws a preview for each box; OnSelectItem draws again
 * for the picked box, pays the player and sets up the next state; OnExtraRewarded opens the way to
 * the second pick. _selectCnt, _selectedSlot and _awaitingExtra decide together whether a tap
 * counts, while _selected alone decides whether OnClose closes.
 */
#include "metagame/popup_gift.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "app/ad_manager.h"
#include "app/app_common.h"
#include "app/game_analytics.h"
#include "app/mv_sound_manager.h"
#include "metagame/gift_box_wobble.h"
#include "metagame/popup_manager.h"
#include "metagame/ui_controller.h"
#include "platform/core/color.h"
#include "platform/core/game_object.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/image.h"
#include "platform/ui/null_safe.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"
#include "player/ext/number_format.h"
#include "player/mv_user.h"
#include "static_data/bread_level.h"
#include "static_data/game_systems.h"

namespace MetaGame {
namespace {

using platform::null_safe::Enable;
using platform::null_safe::SetActive;
using platform::null_safe::SetText;

using App::GameAnalytics;
using Server::Static::GameSystems;
using VelkUtil::ExtensionMethod;

// A preview is what the box might have held; a picked amount is what the player got.
constexpr platform::Color PREVIEW = platform::Color::FromRgb(0xE5, 0x39, 0x35);
constexpr platform::Color PICKED = platform::Color::FromRgb(0x47, 0x2E, 0x1B);

int Setting(GameSystems::ID id) {
    return ExtensionMethod::IntValue(GameSystems::Get(id));
}

// Adds in 64 bits and caps the sum at the int maximum: 2147483647 plus 4 stays 2147483647 instead
// of overflowing.
int Plus(int amount, int more) {
    return static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(amount) + more,
                                                   std::numeric_limits<int>::max()));
}

}  // namespace

void PopupGift::OnEnable() {
    SetText(m_Title, ExtensionMethod::LocaleUpper(KEY_TITLE));
    SetText(m_Contents, ExtensionMethod::Locale(KEY_PICK));
    SetText(m_Label_BtnOK, ExtensionMethod::Locale(KEY_OK));
    for (const auto& [label, key] : m_Captions)
        SetText(label, ExtensionMethod::Locale(key));
    // The popup starts without buttons; they appear as picks are made.
    SetActive(m_Close, false);
    SetActive(m_Extra, false);
    SetActive(m_OK, false);
    _selectCnt = 0;
    _awaitingExtra = false;
    _selectedSlot = {};
    _selected = false;
    for (size_t pos = 0; pos < BOXES; ++pos) {
        SetClosed(pos, true);
        Enable(m_RewardIcon[pos], false);
        Enable(m_RewardIconGray[pos], false);
        Enable(m_Glow[pos], false);
        const int kind = DrawKind();
        SetKind(pos, kind);
        const int amount = kind > 0 ? DrawPieces() : DrawCoins();
        // The preview is written now but stays hidden until Reveal, and by then a picked box has
        // had its kind and amount overwritten.
        SetAmount(pos, "+" + VelkUtil::NumberFormat::Grouped(amount), false);
        Enable(m_RewardCnt[pos], false);
        SetActive(m_BreadGauges[pos], false);
    }
    SetAnimating(true);
}

void PopupGift::OnDisable() {
    MVUser::Save();
}

// The sprites in m_RewardType set the range of kinds, and OnSelectItem uses a kind above 0 as the
// bread number, so the list must keep coins first and the breads in their order.
int PopupGift::DrawKind() const {
    return platform::Random::Range(0, static_cast<int>(m_RewardType.size()));
}

int PopupGift::DrawCoins() {
    return platform::Random::Range(Setting(GameSystems::ID::POINT_GIFT_COIN_MIN),
                                   Setting(GameSystems::ID::POINT_GIFT_COIN_MAX));
}

int PopupGift::DrawPieces() {
    return platform::Random::Range(Setting(GameSystems::ID::POINT_GIFT_BREAD_MIN),
                                   Setting(GameSystems::ID::POINT_GIFT_BREAD_MAX));
}

void PopupGift::SetKind(size_t pos, int kind) {
    const platform::SpritePtr sprite = kind >= 0 && static_cast<size_t>(kind) < m_RewardType.size()
                                           ? m_RewardType[static_cast<size_t>(kind)]
                                           : nullptr;
    // Both icons get the sprite, so Reveal has only to switch the gray one on. A kind outside the
    // list clears them.
    for (platform::Image* icon : {m_RewardIcon[pos], m_RewardIconGray[pos]}) {
        if (icon != nullptr)
            icon->SetSprite(sprite);
    }
}

void PopupGift::SetClosed(size_t pos, bool closed) {
    Enable(m_GiftCover[pos], closed);
    Enable(m_GiftOpen[pos], !closed);
}

void PopupGift::SetAmount(size_t pos, const std::string& text, bool picked) {
    platform::Text* label = m_RewardCnt[pos];
    if (label == nullptr)
        return;
    label->SetText(text);
    label->SetColor(picked ? PICKED : PREVIEW);
}

void PopupGift::OnSelectItem(int idx) {
    if (idx < 1 || idx > BOXES)
        return;
    const size_t pos = static_cast<size_t>(idx - 1);
    // A tap is dropped after the second pick, on a box already opened, and while the second pick
    // still waits for its video.
    if (_selectCnt >= MAX_PICKS || _selectedSlot[pos] || _awaitingExtra)
        return;
    GameAnalytics::Analytics_PointBox(idx);
    ++_selectCnt;
    _selectedSlot[pos] = true;
    _selected = true;
    // After the first pick 1 < 2 sets the wait, after the second 2 < 2 clears it. The wait holds
    // even when ads are off; the extra button is then not shown and closing is the way on.
    _awaitingExtra = _selectCnt < MAX_PICKS;
    SetActive(m_Extra, _awaitingExtra && App::AdManager::IsEnabled());
    SetActive(m_OK, false);
    SetActive(m_Close, true);
    SetClosed(pos, false);
    // A new draw replaces the one from OnEnable, so the hidden preview has no bearing on what is
    // paid.
    const int kind = DrawKind();
    SetKind(pos, kind);
    Enable(m_RewardIcon[pos], true);
    Enable(m_RewardIconGray[pos], false);
    Enable(m_Glow[pos], true);
    int amount = 0;
    if (kind > 0) {
        // Counts 0 to 4, the first five boxes, pay 4 pieces; from count 5 on the amount is drawn.
        amount = MVUser::GiftCount() <= LAST_FIXED_BOX ? FIXED_PIECES : DrawPieces();
        // The new count is stored first because ShowBreadGauge reads it back from MVUser.
        MVUser::BreadCnt(kind, Plus(MVUser::BreadCnt(kind), amount));
        ShowBreadGauge(pos, kind);
    } else {
        amount = DrawCoins();
        MVUser::Cash(Plus(MVUser::Cash(), amount));
    }
    platform::Prefs::Save();
    SetAmount(pos, "x" + VelkUtil::NumberFormat::Grouped(amount), true);
    Enable(m_RewardCnt[pos], true);
    // Reveal has to follow the button settings above: it shows the OK button that they have just
    // hidden.
    if (_selectCnt == MAX_PICKS)
        Reveal();
    MVUser::GiftPoint(0);
    App::SoundManager::PlayFX(MVSoundManager::SFX_success);
    SetAnimating(false);
}

// Decided: a bread at the top level has no next level to fill towards; its gauge shows full
// with the word MAX, and the pieces are still kept.
void PopupGift::ShowBreadGauge(size_t pos, int bread) {
    const int level = MVUser::BreadLV(bread);
    const int held = MVUser::BreadCnt(bread);
    const auto next = level < UIController::MAX_BREAD_LEVEL
                          ? Server::Static::BreadLevel::Get(level + 1)
                          : nullptr;
    // These values stand whenever next is null, which includes a level below the top that has no
    // row in the table.
    float ratio = 1.0f;
    std::string text = ExtensionMethod::Locale(KEY_MAX);
    if (next != nullptr) {
        // A need of 0 or less counts as full, which also avoids the division by zero.
        ratio = next->piece > 0 ? static_cast<float>(held) / static_cast<float>(next->piece) : 1.0f;
        text = ratio >= 1.0f ? ExtensionMethod::Locale(KEY_LEVEL_UP_READY)
                             : std::to_string(held) + "/" + std::to_string(next->piece);
    }
    SetText(m_BreadCnts[pos], text);
    // The ratio is capped for the width only: 15 of 20 pieces give 0.75 * 100 + 100 = 175, and 30
    // of 20 stop at 200.
    if (m_BreadCntGauges[pos] != nullptr)
        m_BreadCntGauges[pos]->SetSizeDelta(
            {std::min(ratio, 1.0f) * BREAD_GAUGE_RANGE + BREAD_GAUGE_EMPTY_WIDTH,
             BREAD_GAUGE_HEIGHT});
    SetActive(m_BreadGauges[pos], true);
}

void PopupGift::Reveal() {
    for (size_t pos = 0; pos < BOXES; ++pos) {
        SetClosed(pos, false);
        // Picked boxes keep the coloured icon from OnSelectItem; the others show theirs in gray.
        Enable(m_RewardIconGray[pos], !_selectedSlot[pos]);
        Enable(m_RewardCnt[pos], true);
    }
    SetActive(m_Extra, false);
    SetActive(m_OK, true);
}

void PopupGift::SetAnimating(bool animating) {
    for (GiftBoxWobble* wobble : m_Ani)
        Enable(wobble, animating);
}

void PopupGift::OnExtra() {
    App::SoundManager::PlayFX_BTN();
    GameAnalytics::Analytics_UiClick(GameAnalytics::Analytics_UI_PATH::gift_bonus_extra);
    GameAnalytics::Analytics_UiClick(GameAnalytics::Analytics_UI_PATH::gift_click_ads);
    App::AppCommon* root = App::AppCommon::instance();
    if (root == nullptr)
        return;
    // The second pick is granted in the callback alone. Without a reward _awaitingExtra stays set
    // and the extra button stays up, so the player can try again or close.
    root->ShowRewardBasedVideo([this](bool rewarded) {
        if (rewarded)
            OnExtraRewarded();
    });
}

// The second pick is owed now: no button closes the popup until it is made.
void PopupGift::OnExtraRewarded() {
    MVUser::RewardAdsCount(MVUser::RewardAdsCount() + 1);
    // Clearing this lets OnSelectItem accept taps again; _selectCnt is still 1, so one more pick
    // fits.
    _awaitingExtra = false;
    SetActive(m_Extra, false);
    SetActive(m_OK, false);
    SetActive(m_Close, false);
    SetAnimating(true);
}

void PopupGift::OnClose() {
    if (_selected) {
        Popup::OnClose();
        return;
    }
    auto* alert = PopupManager::ShowPopup<PopupAlert>();
    if (alert == nullptr)
        return;
    alert->SetTexts(ExtensionMethod::LocaleUpper(KEY_NOTICE),
                    ExtensionMethod::Locale(KEY_PICK_FIRST), ExtensionMethod::Locale(KEY_OK));
    // The note only informs, so neither of its callbacks may do anything.
    alert->event_ok = nullptr;
    alert->event_close = nullptr;
}

}  // namespace MetaGame
