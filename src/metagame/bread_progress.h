#pragma once

#include <memory>
#include <string>

namespace Server::Static {
class BreadLevel;
}

namespace MetaGame {

// The eight breads of the player record by index, 0 to 7 (EBread 1 to 8): name, level,
// pieces held and what the next level asks for, as the bread screens read them. Level 10 is
// the highest; a level the table has no next row for counts as the highest too.
class BreadProgress {
public:
    static constexpr int BREADS = 8;
    static constexpr int MAX_LEVEL = 10;
    static constexpr float GAUGE_SHARE = 0.95f;
    static constexpr float GAUGE_START = 0.05f;

    static bool IsBread(int idx) { return idx >= 0 && idx < BREADS; }
    // "BREAD_NAME_1" for bread 0.
    static std::string NameKey(int idx);
    static std::string Name(int idx);
    static int Level(int idx);
    static int Pieces(int idx);
    // The table's row for the upgrade from `level`; null from the highest level on.
    static std::shared_ptr<const Server::Static::BreadLevel> NextLevel(int level);
    // Points per piece at `level`: its row, or the nearest lower one.
    static int Score(int level);
    // The pieces gauge: held / required × 0.95 + 0.05, full from the requirement on.
    static float GaugeFill(int held, int required);
};

}  // namespace MetaGame
