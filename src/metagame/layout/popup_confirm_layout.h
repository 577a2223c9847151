#pragma once

namespace platform {
class GameObject;
}

namespace MetaGame {

class PopupConfirm;

// The two-button confirmation: title ribbon, body text, a grey left pill (cancel, no), a
// green right pill (go, yes) and the close X.
class PopupConfirmLayout {
public:
    static PopupConfirm* Build(platform::GameObject* layer);
};

}  // namespace MetaGame
