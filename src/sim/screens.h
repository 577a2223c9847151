#pragma once

#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "metagame/popup.h"
#include "metagame/popup_manager.h"
#include "platform/core/game_object.h"

namespace Sim {

// Where the simulated player finds the game's screens and their buttons, by what it sees:
// the popup in front and the objects on it.
class Screens {
public:
    // The longest a screen may take to come, or a button to become reachable.
    static constexpr double SCREEN_SECONDS = 15.0;
    // A video's report comes a second after its reward.
    static constexpr double VIDEO_SECONDS = 30.0;

    // The popup in front when it is a T itself, not a popup derived from T.
    template <typename T>
    static T* Front() {
        MetaGame::Popup* popup = MetaGame::PopupManager::GetCurrentPopup();
        return popup != nullptr && typeid(*popup) == typeid(T) ? static_cast<T*>(popup) : nullptr;
    }
    template <typename T>
    static bool InFront() {
        return Front<T>() != nullptr;
    }
    // An object on the T in front, by its path under the popup.
    template <typename T>
    static platform::GameObject* Child(std::string_view path) {
        const T* popup = Front<T>();
        return popup != nullptr ? popup->gameObject().FindChild(path) : nullptr;
    }

    // The first active object named `name` under `root`, depth first.
    static platform::GameObject* Descendant(const platform::GameObject& root,
                                            std::string_view name);

    // The lobby showing its title with no popup over it.
    static bool AtTheTitle();
    static platform::GameObject* PlayButton();
    static platform::GameObject* DailyBonusButton();
    static platform::GameObject* CoinCounterPlus();
    // What stands in front, for the reason of a flow that got stuck.
    static std::string Describe();
    // `why` with what stands in front.
    static std::string Stuck(std::string why) { return std::move(why) + " (" + Describe() + ")"; }
    // The stage-clear interstitial's close button while it is shown.
    static platform::GameObject* InterstitialClose();
};

}  // namespace Sim
