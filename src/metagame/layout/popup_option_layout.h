#pragma once

namespace platform {
class GameObject;
}

namespace MetaGame {

class PopupOption;

// The options: the music and effects switches and the language in one well, the rating and
// the support mail below, the close X. The desktop has no game-services sign-in, so the
// scene leaves its button out.
class PopupOptionLayout {
public:
    static PopupOption* Build(platform::GameObject* layer);
};

}  // namespace MetaGame
