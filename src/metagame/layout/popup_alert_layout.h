#pragma once

namespace platform {
class GameObject;
}

namespace MetaGame {

class PopupAlert;

// The one-button alert: title ribbon, body text, the green OK pill and the close X.
class PopupAlertLayout {
public:
    static PopupAlert* Build(platform::GameObject* layer);
};

}  // namespace MetaGame
