#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace Rankings {

// One line of the weekly leaderboard: rank, name and score, with the highlight of the
// player's own line. The list's rows show whichever entry the recycling list gives them; the
// pinned line under the list shows the player.
class CellRanking : public platform::Component {
public:
    // Names longer than this many UTF-16 code units are cut, and the cut marked.
    static constexpr int NAME_UNITS = 10;
    static constexpr const char* CUT_MARK = "...";
    static constexpr const char* NO_VALUE = "-";
    static constexpr const char* KEY_ANONYMOUS = "UI_ANONYMOUS";

    platform::Text* m_Rank = nullptr;
    platform::Text* m_UserName = nullptr;
    platform::Text* m_Score = nullptr;
    platform::Image* m_Bg = nullptr;

    // The recycling list's per-row update: shows leaderboard entry `idx`.
    void onUpdateItem(int idx);
    void SetInfo(int rank, const std::string& userName, std::optional<std::int64_t> score,
                 bool bgEnable);

    // `name` cut after its first NAME_UNITS UTF-16 code units, with the cut mark; a
    // character that would be split in half is left out whole.
    static std::string Shorten(std::string_view name);
};

}  // namespace Rankings
