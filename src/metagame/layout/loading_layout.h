#pragma once

class Loading;

namespace platform {
class GameObject;
}

namespace MetaGame {

// The loading overlay: an opaque cover with the steaming muffin over a plate of three dots,
// on a canvas of its own over every other canvas and world sprite, so that while it is up
// (advertising waits keep it for seconds) nothing shows through it or takes a tap.
class LoadingLayout {
public:
    static constexpr int SORTING_ORDER = 1000;

    // A scene root, inactive.
    static Loading* Build();
};

}  // namespace MetaGame
