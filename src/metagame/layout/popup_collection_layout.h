#pragma once

namespace platform {
class GameObject;
}

namespace MetaGame {

class PopupCollection;

// The collection: a hint under the ribbon, the eight breads in picture frames (three, three
// and two, at 0.8 of the frames' size), each with its name on the frame's plate or, while
// locked, the padlock over it; the OK pill and the close X.
class PopupCollectionLayout {
public:
    static PopupCollection* Build(platform::GameObject* layer);
};

}  // namespace MetaGame
