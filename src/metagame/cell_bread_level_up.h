#pragma once

#include "platform/core/component.h"

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace MetaGame {

class PopupBreadLevelup;

// One row of the bread screen's list, showing whichever bread the recycling list gives it:
// picture, level, name, points per piece and the pieces toward the next level, with the
// upgrade button once they suffice, or the maximum mark.
class CellBreadLevelUp : public platform::Component {
public:
    static constexpr const char* KEY_LEVEL = "UI_LEVEL_FORMAT";
    static constexpr const char* KEY_SCORE = "UI_SCORE_PER_PIECE";
    static constexpr const char* KEY_MAX = "UI_MAX";
    static constexpr const char* KEY_UPGRADE = "UI_UPGRADE";
    static constexpr const char* PIECES = "{0}/{1}";

    PopupBreadLevelup* m_Owner = nullptr;
    platform::Image* m_Image = nullptr;
    platform::Image* m_Icon = nullptr;
    platform::Text* m_Lv = nullptr;
    platform::Text* m_BName = nullptr;
    platform::Text* m_Desc = nullptr;
    platform::Text* m_PieceCnt = nullptr;
    platform::GameObject* m_OnBtn = nullptr;
    platform::Image* m_Gauge = nullptr;
    platform::GameObject* m_Max = nullptr;
    // The gauge with its count and icon: a row reused for a bread at the highest level must
    // not keep the last bread's count.
    platform::GameObject* m_Progress = nullptr;
    platform::Text* m_OnBtnLabel = nullptr;
    platform::Text* m_MaxLabel = nullptr;
    int _requiredCnt = 0;
    int _idx = 0;

    // The recycling list's per-row update: shows bread `idx`.
    void onUpdateItem(int idx);
    // The upgrade button: the level-up dialog for this bread.
    void OnLevelUp();
};

}  // namespace MetaGame
