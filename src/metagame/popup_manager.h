#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <vector>

#include "metagame/popup.h"
#include "platform/core/component.h"
#include "platform/core/scene_singleton.h"

namespace MetaGame {

// A popup class with its own registration name (METAGAME_POPUP in the class itself).
template <typename T>
concept PopupType = std::derived_from<T, Popup> && std::same_as<typename T::PopupClass, T>;

// Shows, stacks and hides the popups that lie under it as child objects. One instance in
// the scene; every operation is static and acts on it. The stack holds names only, top =
// the popup in front.
class PopupManager : public platform::Component {
public:
    static constexpr const char* STATE_SHOW = "PopupShow";
    static constexpr const char* STATE_HIDE = "PopupHide";
    // How long a closed popup with an animator stays active while "PopupHide" plays.
    static constexpr float HIDE_DELAY = 0.3f;

    static inline platform::SceneSingleton<PopupManager> singleton;

    // Every registered popup, in the order of the manager's child objects, and the name of
    // each: the child object's name with every "_" removed.
    std::vector<Popup*> m_PopupList;
    std::vector<std::string> m_PopupNameList;

    // Shows the popup registered under T's name in front of the others and returns it.
    // Null, with the bare name logged as an error, when no popup is registered so.
    template <PopupType T>
    static T* ShowPopup() {
        PlayOpenSound();
        T* popup = Typed<T>(Find(T::POPUP_NAME));
        if (popup != nullptr)
            Open(*popup, T::POPUP_NAME);
        return popup;
    }
    // The popup registered under T's name, without showing it or touching the stack.
    template <PopupType T>
    static T* GetPopup() {
        return Typed<T>(Find(T::POPUP_NAME));
    }
    // Closes the popup on top of the stack, whichever popup asks.
    static void HidePopup();
    // The popup on top of the stack; null when none is open.
    static Popup* GetCurrentPopup();
    // The depth of the stack; 0 when there is no manager.
    static int GetPopupCount();
    // The stack, bottom first.
    static std::vector<std::string> PopupStack();

    // Fills the two lists from the child objects, in child order, unless they hold popups
    // already. Runs when the manager wakes; call it again after adding popups later.
    void RegisterChildren();

    ~PopupManager() override;

protected:
    void Awake() override;
    // Enter and Space press the submit button of the popup in front, as a tap would.
    void Update(float deltaTime) override;

private:
    static void PlayOpenSound();
    // The registered popup of `name`; null, logged, when there is none.
    static Popup* Find(std::string_view name);
    static void Open(Popup& popup, std::string_view name);
    static void LogWrongClass(std::string_view name);

    template <PopupType T>
    static T* Typed(Popup* popup) {
        if (popup == nullptr)
            return nullptr;
        auto* typed = dynamic_cast<T*>(popup);
        if (typed == nullptr)
            LogWrongClass(T::POPUP_NAME);
        return typed;
    }

    std::vector<std::string> _popupStack;
};

}  // namespace MetaGame
