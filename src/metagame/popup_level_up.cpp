/*
 * Shows the upgrade state of one bread and carries out the upgrade. SetItem reads pieces and
 * level, fills the texts and branches to ShowNextLevel or ShowMaximum, which leave behind the
 * price, the requirement and the button state that OnOk relies on. OnOk pays, raises the level and
 * calls SetItem again, so the dialog is rebuilt from the stored data. OnEnable sets just the fixed
 * captions, so SetItem has to be called for the bread to be shown.
 */
#include "metagame/popup_level_up.h"

#include "app/game_analytics.h"
#include "app/sound_manager.h"
#include "metagame/bread_progress.h"
#include "metagame/popup_cash_shop.h"
#include "metagame/popup_manager.h"
#include "platform/core/color.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/image.h"
#include "platform/ui/null_safe.h"
#include "platform/ui/text.h"
#include "platform/ui/tween.h"
#include "player/ext/extension_method.h"
#include "player/ext/number_format.h"
#include "player/mv_user.h"
#include "static_data/bread_level.h"

namespace MetaGame {
namespace {

using platform::null_safe::SetActive;
using platform::null_safe::SetText;

using VelkUtil::ExtensionMethod;

constexpr platform::Color BROWN = platform::Color::FromRgb(0x47, 0x2E, 0x1B);
constexpr platform::Color RED = platform::Color::FromRgb(0xE5, 0x39, 0x35);

platform::GameObject* OkButton(const PopupLevelUp& popup) {
    return popup.SubmitButton();
}

std::string Score(int points) {
    return ExtensionMethod::Fill(ExtensionMethod::Locale(PopupLevelUp::KEY_SCORE),
                                 {std::to_string(points)});
}

}  // namespace

void PopupLevelUp::OnEnable() {
    // A dialog closed during the 0.3 seconds of Emphasise could otherwise reopen with parts still
    // between scale 1.2 and 1. The tween is stopped before the reset so that it cannot overwrite
    // it.
    for (platform::Component* part :
         {static_cast<platform::Component*>(m_LvBox), static_cast<platform::Component*>(m_Item),
          static_cast<platform::Component*>(m_Contents)}) {
        if (part == nullptr)
            continue;
        platform::Tween::Kill(part->transform());
        part->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    }
    // Emphasise leaves the burst on when its tween ends; it goes off here, at the next opening.
    SetActive(m_Burst, false);
    SetText(m_Label_BtnOK, ExtensionMethod::Locale(KEY_UPGRADE));
    SetText(m_MaxLabel, ExtensionMethod::Locale(KEY_MAX));
    SetText(m_Short, ExtensionMethod::Locale(KEY_SHORT));
}

// OnOk makes no save call of its own, so the upgrades of one visit are saved together when the
// dialog goes away.
void PopupLevelUp::OnDisable() {
    MVUser::Save();
}

PopupLevelUp* PopupLevelUp::SetItem(int idx, platform::SpritePtr sp) {
    _idx = idx;
    // Read before the branch below, because ShowNextLevel compares this count with the
    // requirement.
    _breadCnt = BreadProgress::Pieces(idx);
    const int level = BreadProgress::Level(idx);
    SetText(m_Title, BreadProgress::Name(idx));
    if (m_Item != nullptr)
        m_Item->SetSprite(std::move(sp));
    SetText(m_LV,
            ExtensionMethod::Fill(ExtensionMethod::Locale(KEY_LEVEL), {std::to_string(level)}));
    SetText(m_CurDescription, Score(BreadProgress::Score(level)));
    // No next entry means the bread is at its last level.
    if (const auto next = BreadProgress::NextLevel(level)) {
        ShowNextLevel(level, next->piece, next->coin, next->score);
    } else {
        ShowMaximum();
    }
    return this;
}

void PopupLevelUp::ShowNextLevel(int level, int nextPieces, int nextCoins, int nextScore) {
    atMaximum_ = false;
    _requiredCnt = nextPieces;
    _cost = nextCoins;
    // Exactly the number needed is enough: 10 held of 10 gives "10/10" in brown and a free button,
    // 9 of 10 gives "9/10" in red under the grey cover.
    const bool short_ = _breadCnt < _requiredCnt;
    SetText(m_Cnt, ExtensionMethod::Fill(
                       PIECES, {std::to_string(_breadCnt), std::to_string(_requiredCnt)}));
    if (m_Cnt != nullptr) {
        // ShowMaximum disables this text, so it is enabled again in case the bread shown before
        // was at its maximum.
        m_Cnt->SetEnabled(true);
        m_Cnt->SetColor(short_ ? RED : BROWN);
    }
    if (m_Grey != nullptr)
        m_Grey->SetEnabled(short_);
    if (m_Short != nullptr)
        m_Short->SetEnabled(short_);
    SetText(m_Contents, ExtensionMethod::Fill(ExtensionMethod::Locale(KEY_SCORE_NEXT),
                                              {std::to_string(BreadProgress::Score(level)),
                                               std::to_string(nextScore)}));
    SetText(m_Cost, VelkUtil::NumberFormat::Grouped(_cost));
    SetActive(OkButton(*this), true);
    SetActive(m_Max, false);
}

// Past the last level the table has nothing to offer: the maximum, and no button to press.
void PopupLevelUp::ShowMaximum() {
    atMaximum_ = true;
    // Clears what an earlier bread may have left, so no old requirement or price stays behind.
    _requiredCnt = 0;
    _cost = 0;
    if (m_Cnt != nullptr)
        m_Cnt->SetEnabled(false);
    if (m_Grey != nullptr)
        m_Grey->SetEnabled(true);
    if (m_Short != nullptr)
        m_Short->SetEnabled(false);
    SetText(m_Contents, ExtensionMethod::Locale(KEY_AT_MAX));
    SetActive(OkButton(*this), false);
    SetActive(m_Max, true);
}

void PopupLevelUp::OnOk() {
    // ShowNextLevel enables the grey cover exactly when pieces are short, so its state stands for
    // that test here.
    if (atMaximum_ || (m_Grey != nullptr && m_Grey->enabled()))
        return;
    // A price equal to the coins held passes and leaves 0. With too few coins nothing has been
    // spent yet, and the dialog stays open beneath the shop.
    if (MVUser::Cash() < _cost) {
        if (auto* shop = PopupManager::ShowPopup<PopupCashShop>())
            shop->event_close = nullptr;
        return;
    }
    // The dialog counts breads from 0 and the user's records count from 1: _idx 7 is bread 8.
    const int bread = _idx + 1;
    MVUser::Cash(MVUser::Cash() - _cost);
    MVUser::BreadCnt(bread, MVUser::BreadCnt(bread) - _requiredCnt);
    MVUser::BreadLV(bread, MVUser::BreadLV(bread) + 1);
    App::GameAnalytics::Analytics_Upgrade(_idx);
    App::SoundManager::PlayFX(SFX_UPGRADE);
    // Runs after the new level is stored, so requirement, price and points are those of the level
    // after it, or the maximum appears. The picture is handed back unchanged.
    SetItem(_idx, m_Item != nullptr ? m_Item->sprite() : nullptr);
    Emphasise();
}

void PopupLevelUp::Emphasise() {
    constexpr platform::Vector3 BIG{EMPHASIS_SCALE, EMPHASIS_SCALE, 1.0f};
    constexpr platform::Vector3 ONE{1.0f, 1.0f, 1.0f};
    for (platform::Component* part :
         {static_cast<platform::Component*>(m_LvBox), static_cast<platform::Component*>(m_Item),
          static_cast<platform::Component*>(m_Contents)}) {
        if (part == nullptr)
            continue;
        // The jump to 1.2 is immediate; the tween only brings the part back to 1.
        part->transform().SetLocalScale(BIG);
        platform::Tween::ScaleTo(part->transform(), ONE, EMPHASIS_SECONDS);
    }
    if (m_Burst != nullptr) {
        m_Burst->SetActive(true);
        m_Burst->transform().SetLocalScale({BURST_START_SCALE, BURST_START_SCALE, 1.0f});
        // BackOut overshoots, so the burst grows from half size to slightly past full size before
        // it settles.
        platform::Tween::ScaleTo(m_Burst->transform(), ONE, EMPHASIS_SECONDS,
                                 platform::Ease::BackOut);
    }
}

}  // namespace MetaGame
