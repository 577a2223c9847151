#pragma once

#include <functional>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace InGame {

class FastButton;

// The round's screen layer as the round rules call it. The ready count's timing, the offer's
// answer, the shield delay and the button switch are here; the images they drive (score,
// gauge, combo digits, banners, fever frame) come with the HUD screen.
class UIController : public platform::Component {
public:
    using CALLBACK_VOID = std::function<void()>;
    using CALLBACK_BOOLEAN = std::function<void(bool result)>;

    static constexpr float SHIELD_SECONDS = 0.5f;
    static constexpr float BUTTON_SLIDE_SPEED = 5.0f;

    static inline UIController* singleton = nullptr;

    FastButton* m_LeftBtn = nullptr;
    FastButton* m_RightBtn = nullptr;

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

private:
    platform::Routine Co_Count();

    static inline bool _isCounting = false;
    static inline bool _warnShown = false;
    static inline float _timeProgress = 0.0f;
    static inline CALLBACK_BOOLEAN _failPopupCallback;
};

}  // namespace InGame
