#pragma once

#include <array>
#include <functional>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/input.h"
#include "platform/core/routine.h"
#include "platform/core/scene_singleton.h"
#include "platform/core/vector2.h"

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform

class FeverEdge;

class SpriteImport;

namespace InGame {

class FastButton;

// The round's screen layer: ready count, score, time gauge with its warning and freeze bar,
// combo digits, shield and time-up banners, the sorting buttons and the pause entry. It holds
// no rules: the round calls its static operations and it forwards the taps.
class UIController : public platform::Component {
public:
    using CALLBACK_VOID = std::function<void()>;
    using CALLBACK_BOOLEAN = std::function<void(bool result)>;

    static constexpr float SHIELD_SECONDS = 0.5f;
    static constexpr float TIME_UP_SECONDS = 1.0f;
    static constexpr float BUTTON_SLIDE_SPEED = 5.0f;
    static constexpr float COMBO_POP_SPEED = 3.0f;
    static constexpr float COMBO_POP_SCALE = 1.2f;
    static constexpr int COMBO_MIN_SHOWN = 4;
    static constexpr int COMBO_MAX_SHOWN = 999;
    static constexpr float COMBO_DIGIT_Y = -70.0f;
    // Away long enough to have lost the thread of the round.
    static constexpr double PAUSE_AFTER_SECONDS = 10.0;
    static constexpr int COUNTER_IMAGES = 3;
    static constexpr int COMBO_IMAGES = 4;

    static constexpr platform::Vector2 TOP_POSITION{0.0f, 0.0f};
    static constexpr platform::Vector2 TIME_BG_POSITION{0.0f, -240.0f};
    static constexpr platform::Vector2 LEFT_BTN_START{-300.0f, 0.0f};
    static constexpr platform::Vector2 RIGHT_BTN_START{300.0f, 0.0f};
    static constexpr platform::Vector2 LEFT_BTN_PLAY{-55.0f, 170.0f};
    static constexpr platform::Vector2 RIGHT_BTN_PLAY{55.0f, 170.0f};
    static constexpr platform::Vector2 LEFT_BTN_AWAY{-300.0f, 170.0f};
    static constexpr platform::Vector2 RIGHT_BTN_AWAY{300.0f, 170.0f};

    static inline platform::SceneSingleton<UIController> singleton;

    platform::GameObject* m_Top = nullptr;
    platform::GameObject* m_TimeUp = nullptr;
    platform::GameObject* m_Shield = nullptr;
    platform::GameObject* m_Ready = nullptr;
    std::array<platform::Image*, COUNTER_IMAGES> m_Counter{};
    SpriteImport* m_SpriteImport = nullptr;
    platform::GameObject* m_TimeBg = nullptr;
    platform::Image* m_TimeGaugeRed = nullptr;
    platform::Image* m_TimeGauge = nullptr;
    platform::Image* m_TimeWarn = nullptr;
    platform::Image* m_TimeBind = nullptr;
    platform::Image* m_TimeBind_BG = nullptr;
    FastButton* m_LeftBtn = nullptr;
    FastButton* m_RightBtn = nullptr;
    std::array<platform::Image*, COMBO_IMAGES> m_Combo{};
    platform::Text* m_Score = nullptr;
    FeverEdge* m_FeverEdge = nullptr;

    static bool IsCounting() { return _isCounting; }

    static void RefreshText();
    static void RefreshScore();
    static void SetWarn(bool show, platform::Color colr);
    static void SetTimeProgress(float p);
    static void ShowTimeBindFX(float time);
    static void ShowTimeUp(CALLBACK_BOOLEAN callback);
    static void ShowShieldFx(CALLBACK_VOID callback);
    // The continue offer's answer: true after a paid continuation. Only the first answer counts.
    static void OnFailCallback(bool extened);
    static void ShowReadyCount();
    static void TouchBtn(bool enabled);
    static void Clean();
    static void SetCombo(int combo);
    static void SetFeverUI(bool isShow);
    // Whether the round's screen is shown.
    static bool IsIngamePlaying();
    // Holds the round under the pause popup, which ends the pause when it closes; the back
    // key's way in, and the menu button's. Without a popup layer there is no pause.
    static void ShowPause();

    void OnLeft();
    void OnRight();
    void OnMenu();
    void PlayBtnSfx();

    // Whether a finger could press the button now: shown, switched on, on screen and not
    // covered. The arrow keys press only such a button.
    static bool CanTouch(const FastButton* button);
    // The top edge of the sorting buttons on the canvas; the lowest value while they are away.
    static float ButtonsTop();

    // What the HUD was last told, for the state dump and the tests.
    static bool IsWarnShown() { return _warnShown; }
    static float TimeProgress() { return _timeProgress; }
    static bool IsOfferOpen() { return static_cast<bool>(_failPopupCallback); }
    // Back to a fresh process's state.
    static void ResetStatics();

    ~UIController() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update(float deltaTime) override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    platform::Routine Co_Count();
    platform::Routine Co_SlideButtonsIn();
    platform::Routine Co_TimeFx(float time);
    platform::Routine Co_ScaleDownCombo();
    void PollKey(platform::Key key, FastButton* button, bool& held);

    static inline bool _isCounting = false;
    static inline bool _warnShown = false;
    static inline float _timeProgress = 0.0f;
    static inline double _pauseTime = 0.0;
    static inline CALLBACK_BOOLEAN _failPopupCallback;

    bool _leftKeyHeld = false;
    bool _rightKeyHeld = false;
};

}  // namespace InGame
