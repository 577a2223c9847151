#include "ingame/ui_controller.h"

#include <algorithm>

#include "app/mv_sound_manager.h"
#include "ingame/fast_button.h"
#include "ingame/play_data.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/core/time.h"
#include "platform/ui/graphic.h"

namespace InGame {
namespace {

constexpr platform::Vector2 LEFT_BTN_AWAY{-300.0f, 0.0f};
constexpr platform::Vector2 RIGHT_BTN_AWAY{300.0f, 0.0f};
constexpr platform::Vector2 LEFT_BTN_PLAY{-55.0f, 170.0f};
constexpr platform::Vector2 RIGHT_BTN_PLAY{55.0f, 170.0f};
constexpr platform::Color BUTTON_OFF{0.5f, 0.5f, 0.5f, 1.0f};

void PlaceButton(FastButton* button, platform::Vector2 position) {
    if (button == nullptr)
        return;
    if (auto* rect = button->rectTransform())
        rect->SetAnchoredPosition(position);
}

platform::Vector2 Lerp(platform::Vector2 a, platform::Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

void SwitchButton(FastButton* button, bool enabled) {
    if (button == nullptr)
        return;
    button->SetEnabled(enabled);
    if (auto* graphic = button->gameObject().GetComponent<platform::Graphic>())
        graphic->SetColor(enabled ? platform::Color::White() : BUTTON_OFF);
}

}  // namespace

UIController::~UIController() {
    if (singleton == this)
        singleton = nullptr;
}

void UIController::Awake() {
    singleton = this;
}

void UIController::OnEnable() {
    singleton = this;
    for (FastButton* button : {m_LeftBtn, m_RightBtn}) {
        if (button != nullptr)
            button->buttonFx = [] { App::SoundManager::PlayFX_BTN(); };
    }
}

void UIController::ResetStatics() {
    _isCounting = false;
    _warnShown = false;
    _timeProgress = 0.0f;
    _failPopupCallback = nullptr;
}

// FIXME: the score label comes with the HUD screen.
void UIController::RefreshText() {
    RefreshScore();
}
void UIController::RefreshScore() {}

void UIController::SetWarn(bool show, platform::Color /*colr*/) {
    _warnShown = show;
}

void UIController::SetTimeProgress(float p) {
    _timeProgress = p;
}

// FIXME: the freeze bar comes with the HUD screen.
void UIController::ShowTimeBindFX(float /*time*/) {}

// FIXME: the time-up banner and the continue popup come with the HUD and result screens;
// until then the offer waits for OnFailCallback.
void UIController::ShowTimeUp(CALLBACK_BOOLEAN callback) {
    _failPopupCallback = std::move(callback);
}

void UIController::OnFailCallback(bool extened) {
    CALLBACK_BOOLEAN callback = std::move(_failPopupCallback);
    _failPopupCallback = nullptr;
    if (callback)
        callback(extened);
}

void UIController::ShowShieldFx(CALLBACK_VOID callback) {
    App::SoundManager::PlayFX(MVSoundManager::SFX_shield);
    // Without a HUD nothing shows the shield, so the pause it holds ends at once.
    if (singleton == nullptr || !singleton->isActiveAndEnabled()) {
        if (callback)
            callback();
        return;
    }
    singleton->DelayCall(
        [callback = std::move(callback)] {
            if (callback)
                callback();
        },
        SHIELD_SECONDS);
}

void UIController::ShowReadyCount() {
    _isCounting = true;
    if (singleton != nullptr)
        singleton->StartRoutine(singleton->Co_Count(), "Co_Count");
}

platform::Routine UIController::Co_Count() {
    App::SoundManager::SetBgmVolume(0.5f);
    App::SoundManager::PlayFX(MVSoundManager::SFX_count);
    co_await platform::WaitForSeconds(0.05f);
    co_await platform::WaitForSeconds(0.7f);
    App::SoundManager::PlayFX(MVSoundManager::SFX_count);
    co_await platform::WaitForSeconds(0.05f);
    co_await platform::WaitForSeconds(0.6f);
    App::SoundManager::PlayFX(MVSoundManager::SFX_count);
    co_await platform::WaitForSeconds(0.05f);
    co_await platform::WaitForSeconds(0.5f);
    _isCounting = false;
    float p = 0.0f;
    while (p < 1.0f) {
        p = std::min(p + BUTTON_SLIDE_SPEED * platform::Time::DeltaTime(), 1.0f);
        PlaceButton(m_LeftBtn, Lerp(LEFT_BTN_AWAY, LEFT_BTN_PLAY, p));
        PlaceButton(m_RightBtn, Lerp(RIGHT_BTN_AWAY, RIGHT_BTN_PLAY, p));
        co_await platform::NextFrame();
    }
    PlaceButton(m_LeftBtn, LEFT_BTN_PLAY);
    PlaceButton(m_RightBtn, RIGHT_BTN_PLAY);
    PlayData::IsPlaying = true;
    App::SoundManager::SetBgmVolume(1.0f);
    co_await platform::WaitForSeconds(0.1f);
}

void UIController::TouchBtn(bool enabled) {
    if (singleton == nullptr)
        return;
    SwitchButton(singleton->m_LeftBtn, enabled);
    SwitchButton(singleton->m_RightBtn, enabled);
}

void UIController::Clean() {
    RefreshText();
    _warnShown = false;
    if (singleton == nullptr)
        return;
    PlaceButton(singleton->m_LeftBtn, {-300.0f, 170.0f});
    PlaceButton(singleton->m_RightBtn, {300.0f, 170.0f});
}

// FIXME: the combo digits and the fever frame come with the HUD screen.
void UIController::SetCombo(int /*combo*/) {}
void UIController::SetFeverUI(bool /*isShow*/) {}

}  // namespace InGame
