/*
 * Looks up live screen objects through the game's singletons and popup stack, keeping no state
 * between calls. A null pointer or a false answer means the screen isn't there at this moment, so
 * the same question can be asked again later.
 */
#include "sim/screens.h"

#include "app/root/morvale.h"
#include "metagame/top_hud.h"
#include "metagame/ui_controller.h"

namespace Sim {

platform::GameObject* Screens::Descendant(const platform::GameObject& root, std::string_view name) {
    // An inactive child is skipped with its whole subtree, and a match is returned before its own
    // children are searched. `root` itself is not tested.
    for (int i = 0; i < root.childCount(); ++i) {
        platform::GameObject* child = root.GetChild(i);
        if (!child->activeInHierarchy())
            continue;
        if (child->name() == name)
            return child;
        if (platform::GameObject* found = Descendant(*child, name))
            return found;
    }
    return nullptr;
}

bool Screens::AtTheTitle() {
    // The null tests come first, so this can be asked before the root or the lobby exists.
    const auto* root = App::Morvale::instance();
    const auto* lobby = MetaGame::UIController::singleton.get();
    return root != nullptr && root->startupFinished() && lobby != nullptr &&
           lobby->m_Title != nullptr && lobby->m_Title->activeInHierarchy() &&
           MetaGame::PopupManager::GetPopupCount() == 0;
}

platform::GameObject* Screens::PlayButton() {
    const auto* lobby = MetaGame::UIController::singleton.get();
    return lobby != nullptr ? lobby->m_PlayBtn : nullptr;
}

platform::GameObject* Screens::DailyBonusButton() {
    const auto* lobby = MetaGame::UIController::singleton.get();
    return lobby != nullptr && lobby->m_DailyBonusActive != nullptr
               ? lobby->m_DailyBonusActive->parent()
               : nullptr;
}

platform::GameObject* Screens::CoinCounterPlus() {
    const auto* hud = MetaGame::TopHud::singleton.get();
    return hud != nullptr ? hud->m_plus : nullptr;
}

std::string Screens::Describe() {
    std::string popups;
    // With A and B on the stack this gives "popups [A, B]", and with none "popups []".
    for (const std::string& name : MetaGame::PopupManager::PopupStack())
        popups += (popups.empty() ? "" : ", ") + name;
    return "popups [" + popups + "]" + (InterstitialClose() != nullptr ? ", an interstitial" : "") +
           (AtTheTitle() ? ", the title" : "");
}

platform::GameObject* Screens::InterstitialClose() {
    return platform::GameObject::Find("HouseAdInterstitial/Card/Close");
}

}  // namespace Sim
