#pragma once

#include <functional>
#include <string>

#include "platform/core/entry_point.h"

namespace platform {
class Component;
}

namespace MetaGame {

// The words of a dialog opened from below the popup layer; a label the popup lacks is skipped.
struct DialogTexts {
    std::string title;
    std::string contents;
    // The confirmation's left button, the alert's OK.
    std::string left;
    std::string right;
};

// The popup manager's static entry points for the shell and the round, which sit below the
// popup layer. The manager binds them when it wakes; without it they do nothing and answer 0
// or null, as its own entry points do when it is absent.
namespace PopupManagerEntry {

using Opener = platform::Component*(const DialogTexts&, std::function<void()>,
                                    std::function<void()>);

inline platform::EntryPoint<int()> GetPopupCount;
// The popup on top of the stack, as the component it is; null when none is open.
inline platform::EntryPoint<platform::Component*()> GetCurrentPopup;
inline platform::EntryPoint<void()> HidePopup;
// OnClose of the popup on top, as the back key closes it.
inline platform::EntryPoint<void()> CloseCurrentPopup;
// ShowPopup<PopupConfirm>() with its texts, the left button's callback (null: the popup's own
// OnClose) and the right one's.
inline platform::EntryPoint<Opener> ShowConfirm;
// ShowPopup<PopupAlert>() with its texts, event_ok and event_close.
inline platform::EntryPoint<Opener> ShowAlert;
// ShowPopup<PopupStageFail>(): the round's continue offer.
inline platform::EntryPoint<platform::Component*()> ShowStageFail;
// ShowPopup<PopupPause>(): the round's pause, which holds the round while it is open.
inline platform::EntryPoint<platform::Component*()> ShowPause;
// A short line over every screen that fades by itself (a share that went to the clipboard).
inline platform::EntryPoint<void(const std::string&)> ShowToast;

}  // namespace PopupManagerEntry
}  // namespace MetaGame
