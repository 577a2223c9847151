#pragma once

class Loading;

namespace platform {
class GameObject;
}

namespace MetaGame {

// The loading overlay: an opaque cover with the steaming muffin over a plate of three dots.
class LoadingLayout {
public:
    static Loading* Build(platform::GameObject* parent);
};

}  // namespace MetaGame
