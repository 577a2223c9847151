#pragma once

namespace platform {
class GameObject;
}

namespace MetaGame {

class PopupLanguage;

// The language choice: the ten languages in two columns of wells, each with its name and a
// check mark on the current one, the OK pill (which closes like the X) and the close X.
class PopupLanguageLayout {
public:
    static PopupLanguage* Build(platform::GameObject* layer);
};

}  // namespace MetaGame
