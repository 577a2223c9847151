#pragma once

#include "platform/core/component.h"

// Saves a dirty player record where the program may end without a screen closing: when the
// window loses focus (where a phone may kill the app) and when the program quits (the window
// is closed, or the quit confirmation ends the frame loop). The root object carries one.
class UserAutosave : public platform::Component {
protected:
    // Registers the quit save with the running application, if there is one.
    void Awake() override;
    void OnApplicationFocus(bool hasFocus) override;
};
