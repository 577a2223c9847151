#pragma once

namespace platform {
class GameObject;
}

namespace MetaGame {

class Toast;

// The toast's own canvas, above the popups and below the loading overlay: a dark rounded
// band with one white line, low on the screen, hidden until a toast shows.
class ToastLayout {
public:
    static constexpr int SORTING_ORDER = 150;

    // Under `parent`, or as a scene root when it is null.
    static Toast* Build(platform::GameObject* parent);
};

}  // namespace MetaGame
