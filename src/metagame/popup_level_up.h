#pragma once

#include <string_view>

#include "app/mv_sound_manager.h"
#include "metagame/popup_alert.h"
#include "platform/render/sprite.h"

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace MetaGame {

// The upgrade of one bread: its picture and level, the points per piece now and after, the
// pieces held against those needed and the coin price on the upgrade button. An upgrade
// keeps the dialog open on the next level, with a little pop of the picture and the level.
// At the highest level it shows the maximum and offers no upgrade.
class PopupLevelUp : public PopupAlert {
public:
    METAGAME_POPUP(PopupLevelUp);

    static constexpr const char* KEY_LEVEL = "UI_LEVEL_FORMAT";
    static constexpr const char* KEY_SCORE = "UI_SCORE_PER_PIECE";
    static constexpr const char* KEY_SCORE_NEXT = "UI_SCORE_PER_PIECE_NEXT";
    static constexpr const char* KEY_UPGRADE = "UI_UPGRADE";
    static constexpr const char* KEY_MAX = "UI_MAX";
    static constexpr const char* KEY_AT_MAX = "UI_BREAD_MAX_LEVEL";
    static constexpr const char* KEY_SHORT = "UI_NOT_ENOUGH_PIECES";
    static constexpr const char* PIECES = "{0}/{1}";
    static constexpr std::string_view SFX_UPGRADE = MVSoundManager::SFX_lvup;
    static constexpr float EMPHASIS_SCALE = 1.2f;
    static constexpr float EMPHASIS_SECONDS = 0.3f;
    static constexpr float BURST_START_SCALE = 0.5f;

    platform::Text* m_Cost = nullptr;
    platform::Text* m_Cnt = nullptr;
    platform::Image* m_Item = nullptr;
    // Over the upgrade button while pieces are missing; OK does nothing then.
    platform::Image* m_Grey = nullptr;
    platform::Image* m_LvBox = nullptr;
    platform::Text* m_LV = nullptr;
    platform::Text* m_CurDescription = nullptr;
    // Shown in the upgrade button's place at the highest level.
    platform::GameObject* m_Max = nullptr;
    platform::Text* m_MaxLabel = nullptr;
    // Why the upgrade button is grey.
    platform::Text* m_Short = nullptr;
    platform::GameObject* m_Burst = nullptr;
    int _cost = 0;
    int _idx = 0;
    int _requiredCnt = 0;
    int _breadCnt = 0;

    // Shows bread `idx` (0 to 7) with the picture `sp`.
    PopupLevelUp* SetItem(int idx, platform::SpritePtr sp);
    // The upgrade: pieces and coins for the next level, or the cash shop when coins are short.
    void OnOk() override;
    bool atMaximum() const { return atMaximum_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowNextLevel(int level, int nextPieces, int nextCoins, int nextScore);
    void ShowMaximum();
    void Emphasise();

    bool atMaximum_ = false;
};

}  // namespace MetaGame
