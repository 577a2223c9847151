/*
 * Shows which breads the player has met and opens the picture of an unlocked one. OnEnable reads
 * BreadProgress and turns it into the active state of the dimmed and open objects. OnShare then
 * asks the dimmed object instead of the progress, so a tap follows what is on screen.
 */
#include "metagame/popup_collection.h"

#include "metagame/popup_collect_bread.h"
#include "metagame/popup_manager.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"

namespace MetaGame {

using VelkUtil::ExtensionMethod;

bool PopupCollection::IsCollected(int idx) {
    // Level counts on its own: 0 pieces at level 2 is collected, 0 pieces at level 1 is not.
    return BreadProgress::Pieces(idx) > 0 || BreadProgress::Level(idx) > 1;
}

void PopupCollection::OnEnable() {
    SetTexts(ExtensionMethod::LocaleUpper(KEY_TITLE), ExtensionMethod::Locale(KEY_HINT),
             ExtensionMethod::Locale(KEY_OK));
    for (int idx = 0; idx < BREADS; ++idx) {
        const bool open = IsCollected(idx);
        const auto i = static_cast<size_t>(idx);
        if (m_DimmedObj[i] != nullptr)
            m_DimmedObj[i]->SetActive(!open);
        if (m_UnlcokObj[i] != nullptr)
            m_UnlcokObj[i]->SetActive(open);
        if (m_Names[i] != nullptr)
            m_Names[i]->SetText(BreadProgress::Name(idx));
    }
}

void PopupCollection::OnShare(int breadType) {
    // EBread 8 becomes index 7; a number outside the breads is dropped before it can index the
    // array.
    const int idx = breadType - 1;
    if (!BreadProgress::IsBread(idx))
        return;
    platform::GameObject* dimmed = m_DimmedObj[static_cast<size_t>(idx)];
    if (dimmed != nullptr && dimmed->activeSelf())
        return;
    if (auto* picture = PopupManager::ShowPopup<PopupCollectBread>())
        picture->SetImage(static_cast<InGame::EBread>(breadType));
}

void PopupCollection::OnOk() {
    PopupAlert::OnOk();
    OnClose();
}

}  // namespace MetaGame
