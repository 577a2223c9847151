#pragma once

namespace platform {
class GameObject;
}

namespace Rankings {

class PopupHallOfFame;

// The hall of fame: the ribbon, the week between its two arrows, ten places in two columns,
// the text and picture share buttons (the share title takes their place in a screenshot)
// and the close X.
class PopupHallOfFameLayout {
public:
    static PopupHallOfFame* Build(platform::GameObject* layer);
};

}  // namespace Rankings
