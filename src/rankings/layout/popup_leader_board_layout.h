#pragma once

namespace platform {
class GameObject;
}

namespace Rankings {

class PopupLeaderBoard;

// The leaderboard: the ribbon, the column captions, the list of lines in a recessed panel,
// the pinned own line under it, the hall-of-fame button and the close X.
class PopupLeaderBoardLayout {
public:
    // Seven lines show at once.
    static constexpr float VIEWPORT_HEIGHT = 448.0f;

    static PopupLeaderBoard* Build(platform::GameObject* layer);
};

}  // namespace Rankings
