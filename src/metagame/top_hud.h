#pragma once

#include <array>
#include <climits>
#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/scene_singleton.h"
#include "platform/core/vector3.h"

namespace platform {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace platform

namespace MetaGame {

// The coin counter at the top of the screen, shared by the lobby (the player's coins, with
// a background and a buy mark) and the round (the round's coins, in white). Every change of
// the shown amount counts over while a "+N" or "-N" mark floats away.
class TopHud : public platform::Component {
public:
    static constexpr int NOTHING_SHOWN = INT_MAX;
    static constexpr int COIN_IMAGES = 5;
    static constexpr float FX_SPEED = 2.0f;
    static constexpr float CUTOUT_DROP = 60.0f;
    static constexpr float HUD_X = 14.0f;
    static constexpr float COIN_FLY_SECONDS = 0.3f;
    static constexpr float COIN_FLY_STAGGER = 0.1f;
    static constexpr float COIN_FLY_SCALE = 2.0f;

    static inline platform::SceneSingleton<TopHud> singleton;
    static inline bool isShow = true;

    int m_HudPivotY = 0;
    platform::GameObject* m_Obj = nullptr;
    platform::Image* m_BG = nullptr;
    platform::Text* m_Cash = nullptr;
    platform::Text* m_Fx = nullptr;
    std::array<platform::Transform*, COIN_IMAGES> m_ConGetFxObjs{};
    platform::Transform* mFxEndPivot = nullptr;
    platform::GameObject* m_plus = nullptr;
    int prvCash = NOTHING_SHOWN;
    int prvCashGame = NOTHING_SHOWN;

    // Updates the counter after a coin change; with `skipIncreaseFx` no animation at all.
    static void Refresh(bool skipIncreaseFx);
    // Shows the counter; with `time` > 0 it hides again after that many seconds.
    static void Show(float time);
    static void Hide();
    // Coins fly from a world position into the counter, one after another.
    static void ShowCoinGetFx(platform::Vector3 startPos, int cnt);
    static void OnBuyCash();

    // The amount the counter stands for: the round's coins in play, else the player's.
    static int Current();
    // Whether the screen has a display cut-out (its safe area is less high than it).
    // FIXME: the platform layer has no safe area yet; phones set this from it.
    static inline std::function<bool()> HasDisplayCutout = [] { return false; };
    // Back to a fresh process's state.
    static void ResetStatics();

    ~TopHud() override;

protected:
    void Awake() override;
    void Start() override;

private:
    // The background, the amount's colour and the buy mark of the lobby or of the round.
    void ApplyLook(bool inRound);
    void HideHud();
    void SetCashText(int amount);
    platform::Routine Co_ShowChangeFx(int start, int target, int change, bool increase);
    platform::Routine Co_FlyCoin(size_t index, platform::Vector3 from, float duration, int cnt);

    platform::RoutineHandle _hideCall;
};

}  // namespace MetaGame
