#pragma once

#include <functional>

namespace platform {
class GameObject;
}

namespace MetaGame {

class PopupManager;

// The popup layer: a canvas above every screen holding the popup manager and, as its
// children named after their classes, every popup, all hidden. A new popup is one more
// line in Build.
class PopupLayerLayout {
public:
    static constexpr int SORTING_ORDER = 100;

    // Adds the popups of the layers above, which this one cannot name.
    using MorePopups = std::function<void(platform::GameObject& layer)>;

    // Under `parent`, or as a scene root when it is null.
    static PopupManager* Build(platform::GameObject* parent, const MorePopups& more = {});
};

}  // namespace MetaGame
