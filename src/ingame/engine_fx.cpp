// The match effect: the side highlight, the particle burst, the side image's pop and a
// pooled copy of the bread flying to its side.
#include <algorithm>

#include "app/app_common.h"
#include "ingame/engine.h"
#include "ingame/ui_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/core/time.h"
#include "platform/ui/image.h"
#include "platform/ui/particle_system.h"
#include "platform/ui/tween.h"

namespace InGame {
namespace {

constexpr int MATCH_PARTICLES = 15;
constexpr float POP_DELAY = 0.3f;
constexpr float POP_SECONDS = 0.3f;
// Progress per second, not seconds: at 4 the fade takes about 0.25 s.
constexpr float HIGHLIGHT_SPEED = 4.0f;
constexpr float HIGHLIGHT_END_ALPHA = 0.5f;
// Also progress per second, so a flight lasts about 0.1 s.
constexpr float FLIGHT_SPEED = 10.0f;
constexpr float FLIGHT_RISE = 100.0f;
constexpr int POOL_START = 5;
constexpr const char* FX_COPY_NAME = "BreadFx";
constexpr const char* HIGHLIGHT_ROUTINE = "Co_MatchFx";
constexpr const char* FLIGHT_ROUTINE = "Co_Move";

// Null when the image has fewer than two ancestors. Copies hang at this level, beside the image's
// own parent and not inside it.
platform::GameObject* GrandParent(const platform::Image& image) {
    platform::GameObject* parent = image.gameObject().parent();
    return parent != nullptr ? parent->parent() : nullptr;
}

// Copies the look and the rectangle's layout but not the position, which Co_Move sets on each
// frame of the flight.
platform::Image* CopyImage(const platform::Image& source, platform::GameObject* parent) {
    auto* object = platform::GameObject::CreateUI(FX_COPY_NAME, parent);
    auto* copy = object->AddComponent<platform::Image>();
    copy->SetSprite(source.sprite());
    copy->SetColor(source.color());
    copy->SetType(source.type());
    copy->SetPreserveAspect(source.preserveAspect());
    // A copy in flight must not take taps meant for what lies under it.
    copy->SetRaycastTarget(false);
    if (const platform::RectTransform* from = source.rectTransform()) {
        platform::RectTransform* to = object->rectTransform();
        to->SetAnchors(from->anchorMin(), from->anchorMax());
        to->SetPivot(from->pivot());
        to->SetSizeDelta(from->sizeDelta());
    }
    object->transform().SetLocalScale(source.transform().localScale());
    return copy;
}

// The mean of two opposite corners is the middle of the rectangle wherever its pivot lies.
platform::Vector2 Centre(const platform::Image& image) {
    const auto corners = image.rectTransform()->WorldCorners();
    return (corners[0] + corners[2]) * 0.5f;
}

float HalfHeight(const platform::Image& image) {
    const auto corners = image.rectTransform()->WorldCorners();
    return (corners[1].y - corners[0].y) * 0.5f;
}

// The light starts fully transparent; its enabled flag then tells Co_MatchFx which side to tint.
void SetLight(platform::Image* light, bool enabled) {
    if (light == nullptr)
        return;
    light->SetEnabled(enabled);
    light->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
}

}  // namespace

void Engine::ShowMatchFx(bool isRight, platform::Image* targetImg, EBread /*matchType*/, int idx) {
    SetLight(m_RightLight, isRight);
    SetLight(m_LeftLight, !isRight);

    // The pop jumps to full scale, holds for 0.3 s, then shrinks to the rest scale over another
    // 0.3 s. An index without a side image skips only the pop.
    if (idx >= 0 && idx < SIDE_IMAGES) {
        if (platform::Image* side =
                (isRight ? m_RightBread : m_LeftBread)[static_cast<size_t>(idx)]) {
            side->transform().SetLocalScale(platform::Vector3::One());
            App::AppCommon::DelayCall(
                [side] {
                    platform::Tween::ScaleTo(side->transform(), SIDE_REST_SCALE, POP_SECONDS);
                },
                POP_DELAY);
        }
    }

    // One highlight at a time: a new match replaces the running fade, because both would write to
    // the same lights. Flights are not stopped, so quick matches can have several copies in the
    // air.
    StopRoutine(HIGHLIGHT_ROUTINE);
    if (targetImg != nullptr)
        StartRoutine(Co_MatchFx(), HIGHLIGHT_ROUTINE);
    StartRoutine(Co_Move(targetImg), FLIGHT_ROUTINE);
}

platform::Routine Engine::Co_MatchFx() {
    if (m_Ps != nullptr) {
        if (auto* burst = m_Ps->GetComponent<platform::ParticleSystem>())
            burst->Emit(MATCH_PARTICLES);
    }
    if (m_Light != nullptr)
        m_Light->SetActive(false);
    platform::Color color = platform::Color::White();
    float p = 0.0f;
    // Progress is tested before it grows, so the last pass overshoots and the clamp lands exactly
    // on the end alpha. With frames of 0.1 s, p runs 0.4, 0.8, 1.2 and alpha 0.8, 0.6, 0.5.
    while (p <= 1.0f) {
        p += HIGHLIGHT_SPEED * platform::Time::DeltaTime();
        color.a = 1.0f + (HIGHLIGHT_END_ALPHA - 1.0f) * std::clamp(p, 0.0f, 1.0f);
        // Only the light that SetLight enabled is tinted; the other side stays off.
        for (platform::Image* light : {m_LeftLight, m_RightLight}) {
            if (light != nullptr && light->enabled())
                light->SetColor(color);
        }
        co_await platform::NextFrame();
    }
    for (platform::Image* light : {m_LeftLight, m_RightLight}) {
        if (light != nullptr)
            light->SetEnabled(false);
    }
    if (m_Light != nullptr)
        m_Light->SetActive(true);
}

platform::Routine Engine::Co_Move(platform::Image* targetT) {
    if (targetT == nullptr)
        co_return;
    platform::Image* copy = GetBreadFX(targetT);
    // Read once, so the copy heads for where the target stood at the start even if it moves
    // meanwhile.
    const platform::Vector3 e = targetT->transform().position();
    auto& t = copy->transform();
    t.SetLocalScale(platform::Vector3::One());
    // Measured while the copy is at full scale, because FlightStart uses its world height; the
    // loop below shrinks it.
    const platform::Vector3 s = FlightStart(*copy, e);
    float p = 0.0f;
    // Same overshoot as in the highlight: the last pass has k at 1, so the copy ends exactly on
    // the target at the rest scale. With frames of 0.03 s, k runs 0.3, 0.6, 0.9, 1.
    while (p <= 1.0f) {
        p += FLIGHT_SPEED * platform::Time::DeltaTime();
        const float k = std::clamp(p, 0.0f, 1.0f);
        t.SetPosition(platform::Vector3::Lerp(s, e, k));
        t.SetLocalScale(platform::Vector3::Lerp(platform::Vector3::One(), SIDE_REST_SCALE, k));
        co_await platform::NextFrame();
    }
    ReturnBreadFX(copy);
}

// Between the side panels, above their middles (they stand on their bottom edges), and never
// under the sorting buttons, which would hide the copy as it sets off.
platform::Vector3 Engine::FlightStart(const platform::Image& copy, platform::Vector3 end) const {
    // With start and end equal the copy does not travel and only shrinks in place.
    if (m_LeftBg == nullptr || m_RightBg == nullptr)
        return end;
    const platform::Vector2 left = Centre(*m_LeftBg);
    const platform::Vector2 right = Centre(*m_RightBg);
    // The higher of two limits wins. With the panel centre at 300, the button tops at 380 and a
    // half height of 50, the limits are 400 and 430, so the copy starts at 430.
    const float y = std::max(left.y + FLIGHT_RISE, UIController::ButtonsTop() + HalfHeight(copy));
    return {(left.x + right.x) * 0.5f, y, end.z};
}

// Fills the pool only when it is empty, so a repeated call with idle copies left adds nothing.
void Engine::PrepareBreadFX() {
    platform::Image* source = m_LeftBread[0];
    if (!_fxPool.empty() || source == nullptr)
        return;
    for (int i = 0; i < POOL_START; ++i) {
        platform::Image* copy = CopyImage(*source, GrandParent(*source));
        copy->gameObject().SetActive(false);
        _fxPool.push(copy);
    }
}

// Reuses an idle copy or makes one when all are in flight, so the pool grows to the largest number
// ever needed at once.
platform::Image* Engine::GetBreadFX(platform::Image* img) {
    platform::Image* fx = nullptr;
    if (!_fxPool.empty()) {
        fx = _fxPool.top();
        _fxPool.pop();
    } else {
        fx = CopyImage(*img, GrandParent(*img));
    }
    fx->SetSprite(img->sprite());
    fx->gameObject().SetActive(true);
    // A pooled copy may have been made from an image on the other side, so it is moved under this
    // target's own ancestor.
    fx->gameObject().SetParent(GrandParent(*img));
    fx->transform().SetLocalScale(platform::Vector3::One());
    if (fx->sprite())
        fx->SetNativeSize();
    return fx;
}

// Return each copy once: a second push would hand the same image to two flights.
void Engine::ReturnBreadFX(platform::Image* obj) {
    if (obj == nullptr)
        return;
    _fxPool.push(obj);
    obj->gameObject().SetActive(false);
}

}  // namespace InGame
