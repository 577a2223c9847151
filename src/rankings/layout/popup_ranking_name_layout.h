#pragma once

namespace platform {
class GameObject;
}

namespace Rankings {

class PopupRankingName;

// The ranking name: the ribbon, a caption over the text field in a recessed box, the OK
// button and the close X.
class PopupRankingNameLayout {
public:
    static PopupRankingName* Build(platform::GameObject* layer);
};

}  // namespace Rankings
