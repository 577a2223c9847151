#pragma once

#include <functional>
#include <string_view>

#include "platform/core/component.h"

namespace platform {
class Animator;
class GameObject;
class Text;
}  // namespace platform

// Inside every popup class: the name the popup is registered under, which is its class name
// without the namespace. The popup manager's templates refuse a class that lacks its own.
#define METAGAME_POPUP(Class)                              \
    static constexpr std::string_view POPUP_NAME = #Class; \
    using PopupClass = Class

namespace MetaGame {

class PopupManager;

// The base of every dialog: a scene object that lies hidden under the popup manager and is
// shown, stacked and hidden through it. Labels and callbacks live here and persist between
// openings; each opener sets the ones it needs.
class Popup : public platform::Component {
public:
    METAGAME_POPUP(Popup);

    using EVENT_BTN = std::function<void()>;

    // Plays "PopupShow" and "PopupHide"; set by the manager's registration, may be null.
    platform::Animator* m_Animator = nullptr;
    platform::Text* m_Title = nullptr;
    platform::Text* m_Contents = nullptr;
    EVENT_BTN event_close;

    // The close button and the back key: closes the top popup, then runs event_close once.
    virtual void OnClose();
    // Deactivates the popup's own object; the manager runs it once the hide animation ends.
    void HideSelf();
    // The button Enter and Space press while this popup is in front; null for none.
    virtual platform::GameObject* SubmitButton() const { return nullptr; }

protected:
    // Takes the callback out of its slot before running it, so it runs once even when it
    // re-enters the popup, and may set a new callback that then stays.
    static void RunOnce(EVENT_BTN& callback);

private:
    friend class PopupManager;

    // Plays the hide animation and deactivates the object when it is over.
    void Hide(float delay);
    void CancelPendingHide();
    // A closing popup stays active while it fades, still covering what lies under it, but
    // its buttons must not answer again: a second close would pop the popup underneath.
    void SetTakesInput(bool takesInput);

    platform::RoutineHandle _pendingHide;
};

}  // namespace MetaGame
