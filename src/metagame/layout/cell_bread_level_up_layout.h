#pragma once

namespace platform {
class GameObject;
}

namespace MetaGame {

class CellBreadLevelUp;
class PopupBreadLevelup;

// One row of the bread list on the `bread_cell` plate: the bread in its well with the level
// under it, the name, the points per piece, the pieces gauge with the bread's icon and the
// count, and at the right end the upgrade pill or the maximum mark.
class CellBreadLevelUpLayout {
public:
    static constexpr float ROW_HEIGHT = 136.0f;
    static constexpr float ROW_WIDTH = 412.0f;

    static CellBreadLevelUp* Build(platform::GameObject& content, PopupBreadLevelup* owner);
};

}  // namespace MetaGame
