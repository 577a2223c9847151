/*
 * Drives the round's HUD: the ready count, sorting buttons, time gauge, combo digits, effects and
 * the way into the pause and fail popups. The static methods act on the singleton and mostly do
 * nothing visible without one, while some state is kept in statics regardless. A round's display
 * goes from Clean, which hides the HUD parts, through ShowReadyCount, whose routine brings them
 * back, slides the buttons in and only then sets PlayData::IsPlaying. Timed effects run as named
 * routines, so starting one again replaces the one in progress.
 */
#include "ingame/ui_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "app/mv_sound_manager.h"
#include "app/popup_manager_entry.h"
#include "ingame/engine.h"
#include "ingame/fast_button.h"
#include "ingame/fever_edge.h"
#include "ingame/play_data.h"
#include "ingame/sprite_import.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/core/reset_registry.h"
#include "platform/core/time.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/null_safe.h"
#include "platform/ui/text.h"
#include "player/ext/number_format.h"

namespace InGame {
namespace {

using platform::null_safe::Enable;

constexpr platform::Color BUTTON_OFF{0.5f, 0.5f, 0.5f, 1.0f};

void PlaceButton(FastButton* button, platform::Vector2 position) {
    if (button == nullptr)
        return;
    if (auto* rect = button->rectTransform())
        rect->SetAnchoredPosition(position);
}

// Away means gone: on a window wider than the portrait canvas the away places are on screen.
void ParkButton(FastButton* button, platform::Vector2 position) {
    if (button == nullptr)
        return;
    PlaceButton(button, position);
    button->gameObject().SetActive(false);
}

// The slide comes in from beyond the screen's edge, however wide the window.
platform::Vector2 SlideStart(FastButton* button, platform::Vector2 start) {
    if (button == nullptr)
        return start;
    // With a visible width of 1080 and a button 200 wide, the start lies at least 540 + 100 = 640
    // from the middle: -500 becomes -640, while 700 stays. copysign keeps the button on its own
    // side.
    const float edge = platform::CanvasScaler::Current().VisibleRect().width * 0.5f;
    const float half = button->rectTransform()->size().x * 0.5f;
    const float x = std::max(std::abs(start.x), edge + half);
    return {std::copysign(x, start.x), start.y};
}

platform::Vector2 Centre(const platform::RectTransform& rect) {
    const auto corners = rect.WorldCorners();
    // Corners 0 and 2 are diagonal opposites, so their midpoint is the centre.
    return (corners[0] + corners[2]) * 0.5f;
}

platform::Vector2 Lerp(platform::Vector2 a, platform::Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// The colour is overwritten, not blended: switching on always gives plain white, whatever tint the
// graphic had before.
void SwitchButton(FastButton* button, bool enabled) {
    if (button == nullptr)
        return;
    button->SetEnabled(enabled);
    if (auto* graphic = button->gameObject().GetComponent<platform::Graphic>())
        graphic->SetColor(enabled ? platform::Color::White() : BUTTON_OFF);
}

void Show(platform::GameObject* object, bool shown) {
    if (object != nullptr)
        object->SetActive(shown);
}

void Fill(platform::Image* image, float amount) {
    if (image != nullptr)
        image->SetFillAmount(amount);
}

void Place(platform::Component* component, platform::Vector2 position) {
    if (component != nullptr && component->rectTransform() != nullptr)
        component->rectTransform()->SetAnchoredPosition(position);
}

[[maybe_unused]] const bool registered = platform::ResetRegistry::Add(
    platform::ResetRegistry::Stage::Game, "InGame.UIController", &UIController::ResetStatics);

}  // namespace

UIController::~UIController() {
    singleton.Release(this);
}

void UIController::Awake() {
    singleton.Claim(this);
}

void UIController::OnEnable() {
    singleton.Claim(this);
    for (FastButton* button : {m_LeftBtn, m_RightBtn}) {
        // The lambda holds a bare `this`, so the buttons must not call it once this controller is
        // gone.
        if (button != nullptr)
            button->buttonFx = [this] { PlayBtnSfx(); };
    }
    if (m_Top != nullptr && m_Top->rectTransform() != nullptr)
        m_Top->rectTransform()->SetAnchoredPosition(TOP_POSITION);
    if (m_TimeBg != nullptr && m_TimeBg->rectTransform() != nullptr)
        m_TimeBg->rectTransform()->SetAnchoredPosition(TIME_BG_POSITION);
}

// Covers only the statics that outlive a HUD; the singleton itself is released by the destructor.
void UIController::ResetStatics() {
    _isCounting = false;
    _warnShown = false;
    _timeProgress = 0.0f;
    _pauseTime = 0.0;
    _failPopupCallback = nullptr;
}

void UIController::PlayBtnSfx() {
    App::SoundManager::PlayFX_BTN();
}

void UIController::OnLeft() {
    Engine::OnLeft();
}

void UIController::OnRight() {
    Engine::OnRight();
}

void UIController::OnMenu() {
    App::SoundManager::PlayFX_BTN();
    ShowPause();
}

// The pause popup holds the round while it is open and lets it go when it closes.
void UIController::ShowPause() {
    // A clock that has just run out ends the round on the next frame; a pause popup opened
    // now would outlive it.
    if (Engine::singleton != nullptr && Engine::singleton->timeCounter() <= 0.0f)
        return;
    PlayData::IsPause = true;
    // Nothing would ever end the pause.
    if (MetaGame::PopupManagerEntry::ShowPause() == nullptr)
        PlayData::IsPause = false;
}

// The arrow keys take the same road as a finger: down on the key, up when it is let go. A
// key presses only a button a finger could press now; a key held from before is still let
// go.
void UIController::Update(float /*deltaTime*/) {
    PollKey(platform::Key::Left, m_LeftBtn, _leftKeyHeld);
    PollKey(platform::Key::Right, m_RightBtn, _rightKeyHeld);
}

// `held` is set only when the press was accepted. A press refused under a popup therefore causes
// no click when the key is let go, and closing the popup does not turn it into one.
void UIController::PollKey(platform::Key key, FastButton* button, bool& held) {
    if (button == nullptr)
        return;
    if (held && !platform::Input::GetKey(key)) {
        held = false;
        // Up comes before click, completing the press that OnPointerDown began.
        button->OnPointerUp({});
        button->OnPointerClick({});
    }
    if (platform::Input::GetKeyDown(key) && !held &&
        MetaGame::PopupManagerEntry::GetPopupCount() == 0 && CanTouch(button)) {
        held = true;
        button->OnPointerDown({});
    }
}

// The button must accept pointers, have its centre inside the visible area and be the object that
// handles a pointer there. Anything that takes the pointer at that point blocks the key just as it
// blocks a finger.
bool UIController::CanTouch(const FastButton* button) {
    if (button == nullptr || !button->AcceptsPointer() || button->rectTransform() == nullptr)
        return false;
    const platform::Vector2 centre = Centre(*button->rectTransform());
    return platform::CanvasScaler::Current().VisibleRect().Contains(centre) &&
           platform::EventSystem::HandlerObjectAt(centre) == &button->gameObject();
}

float UIController::ButtonsTop() {
    const FastButton* button = singleton != nullptr ? singleton->m_LeftBtn : nullptr;
    // Hidden or absent buttons give the lowest finite float, so any real height compares as above
    // them.
    if (button == nullptr || !button->gameObject().activeInHierarchy())
        return std::numeric_limits<float>::lowest();
    return button->rectTransform()->WorldCorners()[1].y;
}

// Losing focus stores the time, and regaining it measures how long the absence was. An absence
// over PAUSE_AFTER_SECONDS during play, with no popup open, goes through OnMenu, button sound
// included. A shorter one just stores the new time.
void UIController::OnApplicationFocus(bool hasFocus) {
    const double now = platform::Time::RealtimeSinceStartup();
    if (PlayData::IsPlaying && hasFocus && MetaGame::PopupManagerEntry::GetPopupCount() == 0 &&
        now - _pauseTime > PAUSE_AFTER_SECONDS) {
        OnMenu();
        return;
    }
    _pauseTime = now;
}

void UIController::RefreshText() {
    if (singleton != nullptr)
        RefreshScore();
}

void UIController::RefreshScore() {
    if (singleton != nullptr && singleton->m_Score != nullptr)
        singleton->m_Score->SetText(VelkUtil::NumberFormat::Grouped(PlayData::score));
}

void UIController::SetWarn(bool show, platform::Color colr) {
    // Kept even without a HUD, so the flag follows the last request and not what is on screen.
    _warnShown = show;
    if (singleton == nullptr)
        return;
    Enable(singleton->m_TimeWarn, show);
    Enable(singleton->m_TimeGaugeRed, show);
    if (singleton->m_TimeWarn != nullptr)
        singleton->m_TimeWarn->SetColor(colr);
}

// The bar sprites draw their bar from 10 % to 90 % of the width.
void UIController::SetTimeProgress(float p) {
    // Maps progress onto the drawn part of the sprite: 0 fills 0.1, 0.5 fills 0.5 and 1 fills 0.9.
    _timeProgress = p;
    if (singleton == nullptr)
        return;
    Fill(singleton->m_TimeGauge, p * 0.8f + 0.1f);
    Fill(singleton->m_TimeGaugeRed, p * 0.8f + 0.1f);
}

void UIController::ShowTimeBindFX(float time) {
    // Rejecting zero and negative times also protects the division by `time` in Co_TimeFx.
    if (singleton == nullptr || time <= 0.0f)
        return;
    singleton->StopRoutine("Co_TimeFx");
    singleton->StartRoutine(singleton->Co_TimeFx(time), "Co_TimeFx");
}

// On frame time, not the round's clock: it drains on while the round is paused.
platform::Routine UIController::Co_TimeFx(float time) {
    Enable(m_TimeBind_BG, true);
    Enable(m_TimeBind, true);
    float p = 1.0f;
    // A 4 second freeze gives a step of 0.25 per second, so the bar runs from 1 to 0 in those 4
    // seconds.
    const float step = 1.0f / time;
    Fill(m_TimeBind, 1.0f);
    while (p >= 0.0f) {
        Fill(m_TimeBind, p);
        p -= platform::Time::DeltaTime() * step;
        co_await platform::NextFrame();
    }
    Enable(m_TimeBind_BG, false);
    Enable(m_TimeBind, false);
}

void UIController::ShowTimeUp(CALLBACK_BOOLEAN callback) {
    // Stored before the HUD check, so OnFailCallback can still deliver an answer when there is no
    // HUD to show the sign.
    _failPopupCallback = std::move(callback);
    if (singleton == nullptr)
        return;
    Show(singleton->m_TimeUp, true);
    // The singleton is looked up again when the delay ends instead of being captured. The sign
    // goes first, then a popup that is still open is told to hide, and the fail popup is requested
    // last.
    singleton->DelayCall(
        [] {
            if (singleton != nullptr)
                Show(singleton->m_TimeUp, false);
            if (MetaGame::PopupManagerEntry::GetPopupCount() > 0)
                MetaGame::PopupManagerEntry::HidePopup();
            MetaGame::PopupManagerEntry::ShowStageFail();
        },
        TIME_UP_SECONDS);
}

void UIController::OnFailCallback(bool extened) {
    // The callback is taken out and the static cleared before the call. A second answer then finds
    // nothing to run, and a callback that leads to another ShowTimeUp does not have its new entry
    // wiped afterwards.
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
    Show(singleton->m_Shield, true);
    // The callback runs after the shield is hidden, and it runs even if the singleton is gone by
    // then, since whoever waits on it must be let go.
    singleton->DelayCall(
        [callback = std::move(callback)] {
            if (singleton != nullptr)
                Show(singleton->m_Shield, false);
            if (callback)
                callback();
        },
        SHIELD_SECONDS);
}

void UIController::ShowReadyCount() {
    _isCounting = true;
    if (singleton == nullptr)
        return;
    // A retry from the pause during a count starts the count again, not a second one.
    singleton->StopRoutine("Co_Count");
    singleton->StartRoutine(singleton->Co_Count(), "Co_Count");
}

// The three numbers appear about 0.05, 0.8 and 1.45 seconds in, and the count is over at about
// 1.95. Then the button slide runs to its end before play begins.
platform::Routine UIController::Co_Count() {
    App::SoundManager::SetBgmVolume(0.5f);
    Show(m_Top, false);
    Show(m_TimeBg, false);
    Show(m_Ready, true);
    // A count that was stopped halfway can leave a number showing, so all are hidden before the
    // first appears.
    for (platform::Image* image : m_Counter) {
        if (image != nullptr)
            image->gameObject().SetActive(false);
    }
    auto showCounter = [this](int index, bool shown) {
        if (platform::Image* image = m_Counter[static_cast<size_t>(index)])
            image->gameObject().SetActive(shown);
    };
    // Each sound starts 0.05 seconds ahead of its number.
    App::SoundManager::PlayFX(MVSoundManager::SFX_count);
    co_await platform::WaitForSeconds(0.05f);
    showCounter(0, true);
    co_await platform::WaitForSeconds(0.7f);
    App::SoundManager::PlayFX(MVSoundManager::SFX_count);
    co_await platform::WaitForSeconds(0.05f);
    showCounter(0, false);
    showCounter(1, true);
    co_await platform::WaitForSeconds(0.6f);
    App::SoundManager::PlayFX(MVSoundManager::SFX_count);
    co_await platform::WaitForSeconds(0.05f);
    showCounter(1, false);
    showCounter(2, true);
    co_await platform::WaitForSeconds(0.5f);
    // Cleared before the slide, so IsCounting() is already false while the buttons are still
    // coming in and IsPlaying has yet to be set.
    _isCounting = false;
    Show(m_Ready, false);
    Show(m_Top, true);
    Show(m_TimeBg, true);
    Enable(m_TimeGauge, true);
    Enable(m_TimeGaugeRed, false);
    // Awaiting the slide holds IsPlaying back until both buttons are in place.
    co_await Co_SlideButtonsIn();
    PlayData::IsPlaying = true;
    App::SoundManager::SetBgmVolume(1.0f);
    co_await platform::WaitForSeconds(0.1f);
}

// The gauge fills as the buttons come in, before the clock starts.
platform::Routine UIController::Co_SlideButtonsIn() {
    // Clean parks the buttons inactive, so they have to be activated before their movement can be
    // seen.
    for (FastButton* button : {m_LeftBtn, m_RightBtn}) {
        if (button != nullptr)
            button->gameObject().SetActive(true);
    }
    // Worked out once, so a window resized during the slide does not change the path.
    const platform::Vector2 leftStart = SlideStart(m_LeftBtn, LEFT_BTN_START);
    const platform::Vector2 rightStart = SlideStart(m_RightBtn, RIGHT_BTN_START);
    float p = 0.0f;
    while (p < 1.0f) {
        // The slide takes about 1 / BUTTON_SLIDE_SPEED seconds. Capping at 1 keeps a long frame
        // from carrying the buttons past their places.
        p = std::min(p + BUTTON_SLIDE_SPEED * platform::Time::DeltaTime(), 1.0f);
        // This is the raw fill, without the 10 to 90 % mapping, and _timeProgress is left alone.
        Fill(m_TimeGauge, p);
        PlaceButton(m_LeftBtn, Lerp(leftStart, LEFT_BTN_PLAY, p));
        PlaceButton(m_RightBtn, Lerp(rightStart, RIGHT_BTN_PLAY, p));
        co_await platform::NextFrame();
    }
    PlaceButton(m_LeftBtn, LEFT_BTN_PLAY);
    PlaceButton(m_RightBtn, RIGHT_BTN_PLAY);
}

// Switches the buttons off without hiding them, unlike Clean, which deactivates their objects.
void UIController::TouchBtn(bool enabled) {
    if (singleton == nullptr)
        return;
    SwitchButton(singleton->m_LeftBtn, enabled);
    SwitchButton(singleton->m_RightBtn, enabled);
}

// The text is drawn from PlayData::score as it stands, so a caller that wants a zero on screen
// must reset the score first. Co_Count later shows again the top, the time bar and the buttons
// hidden here.
void UIController::Clean() {
    RefreshText();
    _warnShown = false;
    if (singleton == nullptr)
        return;
    Enable(singleton->m_TimeBind_BG, false);
    Enable(singleton->m_TimeBind, false);
    Enable(singleton->m_TimeWarn, false);
    Show(singleton->m_Ready, false);
    Show(singleton->m_Top, false);
    Show(singleton->m_TimeBg, false);
    ParkButton(singleton->m_LeftBtn, LEFT_BTN_AWAY);
    ParkButton(singleton->m_RightBtn, RIGHT_BTN_AWAY);
}

void UIController::SetCombo(int combo) {
    if (singleton == nullptr)
        return;
    UIController& hud = *singleton;
    // Entry 0 is the label and 1 to 3 are digits. Hiding all of them first means a drop from 120
    // to 15 leaves no third digit behind, and a combo too short to show leaves nothing.
    for (platform::Image* image : hud.m_Combo)
        Enable(image, false);
    if (combo < COMBO_MIN_SHOWN)
        return;
    Enable(hud.m_Combo[0], true);
    auto digit = [&hud](int place, int value, float x) {
        platform::Image* image = hud.m_Combo[static_cast<size_t>(place)];
        if (image == nullptr)
            return;
        // Without a sprite source the image keeps the sprite it had.
        if (hud.m_SpriteImport != nullptr)
            image->SetSprite(hud.m_SpriteImport->GetSprite("txt_lv_" + std::to_string(value)));
        image->SetEnabled(true);
        Place(image, {x, COMBO_DIGIT_Y});
    };
    // Three digit places: 999 stands for every longer combo.
    const int shown = std::min(combo, COMBO_MAX_SHOWN);
    // Digits sit 70 apart and the group stays centred: 7 goes at 0, 47 puts 4 at -35 and 7 at 35,
    // and 305 puts 3, 0 and 5 at -70, 0 and 70.
    if (shown < 10) {
        digit(1, shown, 0.0f);
    } else if (shown < 100) {
        digit(1, shown / 10, -35.0f);
        digit(2, shown % 10, 35.0f);
    } else {
        digit(1, shown / 100, -70.0f);
        digit(2, shown / 10 % 10, 0.0f);
        digit(3, shown % 10, 70.0f);
    }
    hud.StopRoutine("Co_ScaleDownCombo");
    hud.StartRoutine(hud.Co_ScaleDownCombo(), "Co_ScaleDownCombo");
}

platform::Routine UIController::Co_ScaleDownCombo() {
    platform::Image* label = m_Combo[0];
    if (label == nullptr)
        co_return;
    float p = 0.0f;
    while (p < 1.0f) {
        // Runs in a straight line from COMBO_POP_SCALE at p = 0 to 1 at p = 1.
        label->transform().SetLocalScale(COMBO_POP_SCALE + (1.0f - COMBO_POP_SCALE) * p);
        p += COMBO_POP_SPEED * platform::Time::DeltaTime();
        co_await platform::NextFrame();
    }
    // The loop ends without drawing p at 1 or beyond, so the exact final scale is set here.
    label->transform().SetLocalScale(1.0f);
}

void UIController::SetFeverUI(bool isShow) {
    if (singleton == nullptr || singleton->m_FeverEdge == nullptr)
        return;
    FeverEdge* edge = singleton->m_FeverEdge;
    // The object is switched before the effect call, so StartFeverFx comes after activation and
    // StopFeverFx after deactivation.
    edge->gameObject().SetActive(isShow);
    isShow ? edge->StartFeverFx() : edge->StopFeverFx();
}

// Tells whether the HUD object is active in the scene; it reads neither PlayData::IsPlaying nor
// IsPause.
bool UIController::IsIngamePlaying() {
    return singleton != nullptr && singleton->gameObject().activeInHierarchy();
}

}  // namespace InGame
