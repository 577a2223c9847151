/*
 * Fills a recycled list row from BreadProgress and opens the level-up dialog from it. onUpdateItem
 * decides whether the upgrade button is active, OnLevelUp relies on that state, and closing the
 * dialog runs onUpdateItem again.
 */
#include "metagame/cell_bread_level_up.h"

#include "app/sound_manager.h"
#include "metagame/bread_progress.h"
#include "metagame/popup_bread_levelup.h"
#include "metagame/popup_level_up.h"
#include "metagame/popup_manager.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/null_safe.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"
#include "static_data/bread_level.h"

namespace MetaGame {
namespace {

using platform::null_safe::SetActive;
using platform::null_safe::SetText;

using VelkUtil::ExtensionMethod;

}  // namespace

void CellBreadLevelUp::onUpdateItem(int idx) {
    if (!BreadProgress::IsBread(idx))
        return;
    _idx = idx;
    // Named after the bread it shows, so a script can find the row.
    if (std::string name = "Cell" + std::to_string(idx); gameObject().name() != name)
        gameObject().SetName(std::move(name));
    // Indexes the owner's picture lists directly, which is why the range check has to come first.
    const auto slot = static_cast<size_t>(idx);
    SetText(m_BName, BreadProgress::Name(idx));
    if (m_Owner != nullptr && m_Image != nullptr)
        m_Image->SetSprite(m_Owner->m_BreadImgs[slot]);
    if (m_Owner != nullptr && m_Icon != nullptr)
        m_Icon->SetSprite(m_Owner->m_BreadIcons[slot]);
    SetText(m_OnBtnLabel, ExtensionMethod::Locale(KEY_UPGRADE));
    SetText(m_MaxLabel, ExtensionMethod::Locale(KEY_MAX));

    const int level = BreadProgress::Level(idx);
    SetText(m_Lv,
            ExtensionMethod::Fill(ExtensionMethod::Locale(KEY_LEVEL), {std::to_string(level)}));
    SetText(m_Desc, ExtensionMethod::Fill(ExtensionMethod::Locale(KEY_SCORE),
                                          {std::to_string(BreadProgress::Score(level))}));
    const auto next = BreadProgress::NextLevel(level);
    // Both are set on each update, since a reused row may still show the other state from its last
    // bread.
    SetActive(m_Max, next == nullptr);
    SetActive(m_Progress, next != nullptr);
    if (next == nullptr) {
        SetActive(m_OnBtn, false);
        return;
    }
    // The cost of an upgrade stands in the row of the level it leads to: a bread at level 3 reads
    // row 4.
    _requiredCnt = next->piece;
    const int held = BreadProgress::Pieces(idx);
    SetText(m_PieceCnt,
            ExtensionMethod::Fill(PIECES, {std::to_string(held), std::to_string(_requiredCnt)}));
    if (m_Gauge != nullptr)
        m_Gauge->SetFillAmount(BreadProgress::GaugeFill(held, _requiredCnt));
    SetActive(m_OnBtn, held >= _requiredCnt);
}

void CellBreadLevelUp::OnLevelUp() {
    // Holds calls that do not come from a tap to the same condition as the visible button.
    if (m_OnBtn == nullptr || !m_OnBtn->activeSelf() || (m_Max != nullptr && m_Max->activeSelf()))
        return;
    App::SoundManager::PlayFX_BTN();
    auto* dialog = PopupManager::ShowPopup<PopupLevelUp>();
    if (dialog == nullptr)
        return;
    dialog->SetItem(_idx, m_Image != nullptr ? m_Image->sprite() : nullptr);
    // Rereads level and pieces once the dialog closes. _idx is read at that moment, so a row given
    // another bread meanwhile refreshes that one. The callback holds a plain pointer to this row,
    // which must still exist when it runs.
    dialog->event_close = [this] { onUpdateItem(_idx); };
}

}  // namespace MetaGame
