#pragma once

#include <array>

#include "metagame/popup_alert.h"
#include "platform/core/routine.h"

class SpriteImport;

namespace platform {
class GameObject;
class Image;
class RectTransform;
}  // namespace platform

namespace Rankings {

// The best level of the last round in sprite digits; OK takes a screenshot of it into
// share.png. No screen of the game opens it; scripts do.
class PopupBestRecord : public MetaGame::PopupAlert {
public:
    METAGAME_POPUP(PopupBestRecord);

    static constexpr int DIGITS = 3;
    // In the digits' own units, where each digit is this wide and they pack from the left:
    // where the row starts for three, two and one digits, so its middle stays put.
    static constexpr float DIGIT_WIDTH = 20.0f;
    static constexpr float ROW_AT_HUNDREDS = 34.0f;
    static constexpr float ROW_AT_TENS = 44.0f;
    static constexpr float ROW_AT_ONES = 54.0f;
    static constexpr const char* DIGIT_SPRITE = "txt_lv_{0}";
    static constexpr const char* ROUTINE_SHOT = "Co_Shot";

    platform::GameObject* m_ShareTitle = nullptr;
    platform::GameObject* m_Share = nullptr;
    platform::GameObject* m_Close = nullptr;
    // Hundreds, tens, ones.
    std::array<platform::Image*, DIGITS> m_Num{};
    SpriteImport* m_SpImport = nullptr;
    platform::RectTransform* m_NumT = nullptr;

    // Shows `level` in the digits.
    void SetLevel(int level);
    // The screenshot; no share sheet opens.
    void OnOk() override;

protected:
    void OnEnable() override;

private:
    platform::Routine Co_Shot();
};

}  // namespace Rankings
