#include "ingame/layout/round_fx_layout.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "ingame/engine.h"
#include "ingame/fever_edge.h"
#include "ingame/rail.h"
#include "ingame/sprite_animator.h"
#include "platform/core/game_object.h"
#include "platform/render/sprite_library.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/particle_system.h"

namespace InGame::RoundFxLayout {
namespace {

constexpr int FAIL_FRAMES = 4;
constexpr float FAIL_INTERVAL = 0.08f;
constexpr float EDGE_WIDTH = 48.0f;
constexpr int STARS_PER_SIDE = 4;
// Stars sit on the strips, where the side panels' contents do not reach, spread over the
// screen's height, left and right staggered so the two sides do not mirror each other.
constexpr float STAR_INSET = 24.0f;
constexpr float STAR_TOP = 0.78f;
constexpr float STAR_STEP = 0.17f;
constexpr float STAR_STAGGER = 0.06f;
// Under the sorting buttons, between the baskets.
constexpr float LABEL_FROM_BOTTOM = 56.0f;
constexpr float LABEL_SCALE = 0.8f;
// Over the rail's pieces (orders up to 75), under the fail animation (90).
constexpr int BURST_SORTING_ORDER = 80;

const std::vector<platform::Color>& FeverColors() {
    static const std::vector<platform::Color> colors{
        platform::Color::FromRgb(0xFF, 0xC5, 0x33),  // gold
        platform::Color::FromRgb(0xE8, 0x50, 0x5B),  // strawberry
        platform::Color::FromRgb(0x7B, 0xCF, 0x9E),  // mint
        platform::Color::FromRgb(0x5B, 0x6C, 0xD8),  // berry
        platform::Color::FromRgb(0xFF, 0x93, 0x21),  // orange
    };
    return colors;
}

void BuildFailFrames(SpriteAnimator* fail) {
    if (fail == nullptr)
        return;
    std::vector<std::string> names;
    for (int k = 1; k <= FAIL_FRAMES; ++k)
        names.push_back(fmt::format("fx_fail_{}", k));
    fail->AddFromLibrary(names);
    fail->m_Interval = FAIL_INTERVAL;
}

// Where the front slot of the rail shows on the canvas: the burst rises from the piece
// that was just sorted.
platform::Vector3 RailFront(const Engine& engine) {
    if (engine.m_BreadRail == nullptr)
        return {};
    const platform::Vector2 at =
        platform::Camera::Main().Project(engine.m_BreadRail->transform().position());
    return {at.x, at.y, 0.0f};
}

void BuildLight(Engine& engine) {
    platform::GameObject* light = engine.m_Light;
    if (light == nullptr || light->GetComponent<platform::Image>() != nullptr)
        return;
    platform::Image::AddDecoration(*light, "light_rays");
    // Behind everything else on the side panels' layer, so the rays never cover a basket.
    light->SetAsFirstSibling();
    light->transform().SetPosition(RailFront(engine));
}

// Each highlight covers its side panel as the panel's first child, so it follows the panel's
// height as types join and stays under the side images.
void FitLight(platform::Image* light, platform::Image* panel) {
    if (light == nullptr || panel == nullptr)
        return;
    light->gameObject().SetParent(&panel->gameObject());
    light->gameObject().SetAsFirstSibling();
    light->rectTransform()->Stretch();
    light->SetType(platform::Image::Type::Sliced);
    light->SetRaycastTarget(false);
}

// The cross lands on the front piece, the one that was sorted wrong.
void PlaceFail(Engine& engine) {
    if (engine.m_Fx_Fail == nullptr || engine.m_BreadRail == nullptr)
        return;
    engine.m_Fx_Fail->transform().SetPosition(engine.m_BreadRail->transform().position());
}

void BuildBurst(Engine& engine) {
    auto* layer = platform::GameObject::CreateUI("RoundFx");
    layer->AddComponent<platform::Canvas>()->SetSortingOrder(BURST_SORTING_ORDER);
    auto* object = platform::GameObject::CreateUI("Ps", layer);
    auto* burst = object->AddComponent<platform::ParticleSystem>();
    burst->sprite = platform::SpriteLibrary::Get("fx_sparkle");
    object->transform().SetPosition(RailFront(engine));
    engine.m_Ps = object;
}

void BuildStars(platform::GameObject* frame, bool right, std::vector<platform::Image*>& stars) {
    for (int i = 0; i < STARS_PER_SIDE; ++i) {
        platform::Image* star = platform::Image::CreateDecoration(
            fmt::format("{}Star_{}", right ? "Right" : "Left", i), frame, "fever_star");
        const float y = STAR_TOP - STAR_STEP * static_cast<float>(i) - (right ? STAR_STAGGER : 0);
        const platform::Vector2 anchor{right ? 1.0f : 0.0f, y};
        star->rectTransform()->SetAnchors(anchor, anchor);
        star->rectTransform()->SetAnchoredPosition({right ? -STAR_INSET : STAR_INSET, 0.0f});
        star->SetEnabled(false);
        stars.push_back(star);
    }
}

FeverEdge* BuildFeverEdge(platform::GameObject* canvasRoot) {
    auto* object = platform::GameObject::CreateUI("FeverEdge", canvasRoot);
    object->rectTransform()->Stretch();
    auto* fever = object->AddComponent<FeverEdge>();
    for (bool right : {false, true}) {
        platform::Image* strip = platform::Image::CreateDecoration(
            right ? "EdgeR" : "EdgeL", object, right ? "fever_edge_r" : "fever_edge_l");
        auto* rect = strip->rectTransform();
        const float x = right ? 1.0f : 0.0f;
        rect->SetAnchors({x, 0.0f}, {x, 1.0f});
        rect->SetPivot({x, 0.5f});
        rect->SetSizeDelta({EDGE_WIDTH, 0.0f});
        rect->SetAnchoredPosition({0.0f, 0.0f});
    }
    BuildStars(object, false, fever->m_LeftStars);
    BuildStars(object, true, fever->m_RightStars);
    fever->m_Label = platform::Image::CreateDecoration("Label", object, "txt_fever");
    fever->m_Label->rectTransform()->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    fever->m_Label->rectTransform()->SetAnchoredPosition({0.0f, LABEL_FROM_BOTTOM});
    fever->m_Label->transform().SetLocalScale({LABEL_SCALE, LABEL_SCALE, 1.0f});
    fever->m_Label->SetEnabled(false);
    fever->m_FeverColors = FeverColors();
    object->SetActive(false);
    return fever;
}

}  // namespace

FeverEdge* Build(Engine* engine, platform::GameObject* canvasRoot) {
    if (canvasRoot == nullptr) {
        canvasRoot = platform::GameObject::CreateUI("RoundFxCanvas");
        canvasRoot->AddComponent<platform::Canvas>();
    }
    if (engine != nullptr) {
        BuildFailFrames(engine->m_Fx_Fail);
        PlaceFail(*engine);
        BuildLight(*engine);
        FitLight(engine->m_LeftLight, engine->m_LeftBg);
        FitLight(engine->m_RightLight, engine->m_RightBg);
        BuildBurst(*engine);
    }
    return BuildFeverEdge(canvasRoot);
}

}  // namespace InGame::RoundFxLayout
