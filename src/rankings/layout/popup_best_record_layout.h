#pragma once

namespace platform {
class GameObject;
}

namespace Rankings {

class PopupBestRecord;

// The best record: the ribbon, the level in large sprite digits, the game's name that only a
// screenshot shows, the share button and the close X.
class PopupBestRecordLayout {
public:
    static PopupBestRecord* Build(platform::GameObject* layer);
};

}  // namespace Rankings
