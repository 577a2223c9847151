#include "ingame/layout/round_layout.h"

#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

#include "ingame/bread.h"
#include "ingame/engine.h"
#include "ingame/fast_button.h"
#include "ingame/layout/round_fx_layout.h"
#include "ingame/layout/round_hud_layout.h"
#include "ingame/rail.h"
#include "ingame/sprite_animator.h"
#include "ingame/sprite_import.h"
#include "ingame/ui_controller.h"
#include "platform/core/game_object.h"
#include "platform/render/sprite_library.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite_renderer.h"

namespace InGame::RoundLayout {
namespace {

constexpr int ARM_FRAMES = 4;
// The view the bakery picture is drawn for: the belt vanishes behind the oven hatch at
// (240, 200) from the top of the 480 x 800 canvas, seen with a focal length of 400.
constexpr platform::Vector2 VANISHING_POINT{240.0f, 600.0f};
constexpr float FOCAL_LENGTH = 400.0f;
// The front piece stands on the belt just above the sorting buttons; its feet are 330 below
// the vanishing point, where the picture's belt lies.
constexpr platform::Vector3 RAIL_POSITION{0.0f, -270.0f, 0.0f};
// At depth 0 the picture covers the canvas exactly.
constexpr platform::Vector3 BACKDROP_POSITION{0.0f, -200.0f, 0.0f};
// The bakery behind the rail, under every other world sprite and every canvas.
constexpr int BACKDROP_SORTING_ORDER = -1000;
constexpr float BACKDROP_HALF_WIDTH = 240.0f;
constexpr float BACKDROP_STRIP_WIDTH = 80.0f;
// Enough for a window three times as wide as it is high.
constexpr int BACKDROP_STRIPS = 12;
// The baskets stand on the counter at the screen's sides and grow upward as types join; at
// 0.79 of their size four rows reach up to the gauge and they stay clear of the buttons.
constexpr float SIDES_SCALE = 0.79f;
constexpr float SIDES_BOTTOM = 16.0f;
constexpr platform::Vector2 LEFT_PANEL{-172.0f / SIDES_SCALE, 0.0f};
constexpr platform::Vector2 RIGHT_PANEL{172.0f / SIDES_SCALE, 0.0f};
constexpr float SIDE_IMAGE_ROW = 150.0f;
constexpr float SIDE_IMAGE_FIRST = 95.0f;
// The sprite's size: at x = ∓55 the two buttons leave a 10-unit gap, so no touch hits both.
constexpr platform::Vector2 BUTTON_SIZE{100.0f, 100.0f};

std::vector<std::string> RailSpriteNames() {
    std::vector<std::string> names{"item_1", "item_2",         "item_3",
                                   "coin",   "item_balloon_l", "item_balloon_r"};
    for (int t = 1; t <= 8; ++t) {
        names.push_back(fmt::format("char_0{0}_base", t));
        names.push_back(fmt::format("char_0{0}_nomatch", t));
        for (int k = 1; k <= ARM_FRAMES; ++k)
            names.push_back(fmt::format("char_0{0}_arm_{1}", t, k));
    }
    return names;
}

platform::SpriteRenderer* Renderer(platform::GameObject* parent, const char* name,
                                   const char* sprite = nullptr) {
    auto* object = platform::GameObject::Create(name, parent);
    auto* renderer = object->AddComponent<platform::SpriteRenderer>();
    if (sprite != nullptr)
        renderer->SetSprite(platform::SpriteLibrary::Get(sprite));
    renderer->SetEnabled(false);
    return renderer;
}

Bread* BuildBread(platform::GameObject* rail, int slot) {
    auto* object = platform::GameObject::Create(fmt::format("Bread_{}", slot), rail);
    auto* bread = object->AddComponent<Bread>();
    bread->m_Arm = Renderer(object, "Arm");
    bread->m_Base = Renderer(object, "Base");
    bread->m_No = Renderer(object, "No");
    bread->m_FxR = Renderer(object, "Fx");
    bread->m_ItemBalloonL = Renderer(object, "BalloonL", "item_balloon_l");
    bread->m_ItemL = Renderer(object, "ItemL");
    bread->m_ItemBalloonR = Renderer(object, "BalloonR", "item_balloon_r");
    bread->m_ItemR = Renderer(object, "ItemR");
    bread->m_ItemBalloonL->transform().SetLocalPosition({-70.0f, 60.0f, 0.0f});
    bread->m_ItemL->transform().SetLocalPosition({-70.0f, 66.0f, 0.0f});
    bread->m_ItemBalloonR->transform().SetLocalPosition({70.0f, 60.0f, 0.0f});
    bread->m_ItemR->transform().SetLocalPosition({70.0f, 66.0f, 0.0f});
    return bread;
}

// A side panel grows upward from its bottom edge as types join, one row per type: the first
// type sits at the bottom, each new one on top of the last.
platform::Image* SidePanel(platform::GameObject* parent, const char* name, const char* sprite,
                           platform::Vector2 position,
                           std::array<platform::Image*, Engine::SIDE_IMAGES>& breads) {
    platform::Image* panel = platform::Image::CreateDecoration(name, parent, sprite, position);
    panel->SetType(platform::Image::Type::Sliced);
    panel->rectTransform()->SetPivot({0.5f, 0.0f});
    for (int i = 0; i < Engine::SIDE_IMAGES; ++i) {
        // The round gives each its bread's sprite as the type joins.
        auto* object =
            platform::GameObject::CreateUI(fmt::format("Bread_{}", i), &panel->gameObject());
        auto* image = object->AddComponent<platform::Image>();
        object->rectTransform()->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        object->rectTransform()->SetAnchoredPosition(
            {0.0f, SIDE_IMAGE_FIRST + SIDE_IMAGE_ROW * static_cast<float>(i)});
        image->SetEnabled(false);
        breads[static_cast<size_t>(i)] = image;
    }
    return panel;
}

// The layer of the baskets: a point at the bottom centre of the canvas, scaled as a whole.
platform::GameObject* SidesLayer(platform::GameObject* canvasRoot) {
    auto* sides = platform::GameObject::CreateUI("Sides", canvasRoot);
    auto* rect = sides->rectTransform();
    rect->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rect->SetPivot({0.5f, 0.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    rect->SetAnchoredPosition({0.0f, SIDES_BOTTOM});
    sides->transform().SetLocalScale({SIDES_SCALE, SIDES_SCALE, 1.0f});
    return sides;
}

// The bakery picture, continued sideways by its side strip so that a window wider than the
// portrait canvas shows more of the bakery in its margins.
void BuildBackdrop(platform::GameObject* root) {
    auto* backdrop = platform::GameObject::Create("Backdrop", root);
    backdrop->transform().SetLocalPosition(BACKDROP_POSITION);
    auto* picture = backdrop->AddComponent<platform::SpriteRenderer>();
    picture->SetSprite(platform::SpriteLibrary::Get("bg_ingame"));
    picture->SetSortingOrder(BACKDROP_SORTING_ORDER);
    const platform::SpritePtr strip = platform::SpriteLibrary::Get("bg_ingame_side");
    for (int k = 0; k < BACKDROP_STRIPS; ++k) {
        const float x = BACKDROP_HALF_WIDTH + BACKDROP_STRIP_WIDTH * (static_cast<float>(k) + 0.5f);
        for (float side : {-1.0f, 1.0f}) {
            auto* object = platform::GameObject::Create(
                fmt::format("Side{}_{}", side < 0 ? "L" : "R", k), backdrop);
            object->transform().SetLocalPosition({side * x, 0.0f, 0.0f});
            auto* renderer = object->AddComponent<platform::SpriteRenderer>();
            renderer->SetSprite(strip);
            renderer->SetSortingOrder(BACKDROP_SORTING_ORDER);
        }
    }
}

// Places the world so that the rail rides on the picture's belt.
void SetUpView() {
    platform::Camera& camera = platform::Camera::Main();
    camera.SetProjectionCentre(VANISHING_POINT);
    camera.SetFocalLength(FOCAL_LENGTH);
    camera.SetPosition({});
}

FastButton* SortButton(platform::GameObject* parent, const char* name, const char* sprite,
                       platform::Vector2 position, std::function<void()> onClick) {
    auto* object = platform::GameObject::CreateUI(name, parent);
    auto* image = object->AddComponent<platform::Image>();
    image->SetSprite(platform::SpriteLibrary::Get(sprite));
    object->rectTransform()->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    object->rectTransform()->SetSizeDelta(BUTTON_SIZE);
    object->rectTransform()->SetAnchoredPosition(position);
    auto* button = object->AddComponent<FastButton>();
    button->m_FxImage = image;
    button->onClick.AddListener(std::move(onClick));
    // Away until the ready count brings it in.
    object->SetActive(false);
    return button;
}

}  // namespace

Engine* Build(platform::GameObject* canvasRoot) {
    if (canvasRoot == nullptr) {
        canvasRoot = platform::GameObject::CreateUI("IngameCanvas");
        canvasRoot->AddComponent<platform::Canvas>();
    }

    SetUpView();
    auto* root = platform::GameObject::Create("Round");
    BuildBackdrop(root);
    auto* railObject = platform::GameObject::Create("Rail", root);
    railObject->transform().SetLocalPosition(RAIL_POSITION);
    auto* rail = railObject->AddComponent<Rail>();
    rail->m_SpriteImport = railObject->AddComponent<SpriteImport>();
    rail->m_SpriteImport->AddFromLibrary(RailSpriteNames());
    for (int i = 0; i < RAIL_SLOTS; ++i)
        rail->m_Breads.push_back(BuildBread(railObject, i));

    auto* failObject = platform::GameObject::Create("FxFail", root);
    auto* fail = failObject->AddComponent<SpriteAnimator>();
    fail->m_Renderer = failObject->AddComponent<platform::SpriteRenderer>();
    fail->m_Renderer->SetSortingOrder(90);
    fail->m_Renderer->SetEnabled(false);

    auto* sides = SidesLayer(canvasRoot);
    auto* engineObject = platform::GameObject::Create("Engine", root);
    auto* engine = engineObject->AddComponent<Engine>();
    engine->m_BreadRail = rail;
    engine->m_Fx_Fail = fail;
    engine->m_UIBread = sides->AddComponent<SpriteImport>();
    std::vector<std::string> sideNames;
    for (int t = 1; t <= 8; ++t)
        sideNames.push_back(fmt::format("char_0{0}_base", t));
    engine->m_UIBread->AddFromLibrary(sideNames);
    engine->m_LeftBg =
        SidePanel(sides, "LeftBg", "side_panel_left", LEFT_PANEL, engine->m_LeftBread);
    engine->m_RightBg =
        SidePanel(sides, "RightBg", "side_panel_right", RIGHT_PANEL, engine->m_RightBread);
    engine->m_LeftLight =
        platform::Image::CreateDecoration("LeftLight", sides, "side_light_left", LEFT_PANEL);
    engine->m_RightLight =
        platform::Image::CreateDecoration("RightLight", sides, "side_light_right", RIGHT_PANEL);
    engine->m_LeftLight->SetEnabled(false);
    engine->m_RightLight->SetEnabled(false);
    engine->m_Light = platform::GameObject::CreateUI("Light", sides);
    engine->m_Light->SetActive(false);
    engine->m_LeftBg->gameObject().SetActive(false);
    engine->m_RightBg->gameObject().SetActive(false);

    auto* hudObject = platform::GameObject::CreateUI("IngameHud", canvasRoot);
    // Woken only once its fields are filled.
    hudObject->SetActive(false);
    auto* hud = hudObject->AddComponent<UIController>();
    RoundHudLayout::Build(*hudObject, *hud);
    hud->m_LeftBtn = SortButton(hudObject, "LeftBtn", "btn_left", UIController::LEFT_BTN_AWAY,
                                [hud] { hud->OnLeft(); });
    hud->m_RightBtn = SortButton(hudObject, "RightBtn", "btn_right", UIController::RIGHT_BTN_AWAY,
                                 [hud] { hud->OnRight(); });
    hud->m_FeverEdge = RoundFxLayout::Build(engine, canvasRoot);
    hudObject->SetActive(true);
    return engine;
}

}  // namespace InGame::RoundLayout
