#include "metagame/layout/lobby_layout.h"

#include "ingame/layout/round_layout.h"
#include "metagame/layout/loading_layout.h"
#include "metagame/loading.h"
#include "metagame/ui_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace MetaGame {
namespace {

using platform::Color;
using platform::GameObject;

constexpr Color DOUGH = Color::FromRgb(0xF2, 0xC5, 0x7C);
constexpr Color BROWN = Color::FromRgb(0x47, 0x2E, 0x1B);
constexpr Color CREAM = Color::FromRgb(0xFF, 0xF4, 0xDC);

constexpr float NAME_Y = 200.0f;
constexpr float NAME_FONT = 64.0f;

GameObject* BuildTitle(GameObject* lobby, UIController& controller) {
    GameObject* title = GameObject::CreateUI("Title", lobby);
    title->rectTransform()->Stretch();
    title->AddComponent<platform::Image>()->SetColor(DOUGH);

    GameObject* name = GameObject::CreateUI("GameName", title);
    name->rectTransform()->SetAnchoredPosition({0, NAME_Y});
    name->rectTransform()->SetSizeDelta({440, NAME_FONT * 1.6f});
    auto* label = name->AddComponent<platform::Text>();
    label->SetFontSize(NAME_FONT);
    label->SetBold(true);
    label->SetWrap(false);
    label->SetColor(CREAM);
    label->SetOutlineColor(BROWN);
    label->SetOutlineWidth(4.0f);
    label->SetRaycastTarget(false);
    controller.m_GameName = label;
    return title;
}

}  // namespace

UIController* LobbyLayout::Build(GameObject* parent) {
    GameObject* lobby = GameObject::CreateUI("Lobby", parent);
    // Woken only once its fields are filled.
    lobby->SetActive(false);
    lobby->rectTransform()->Stretch();
    auto* canvas = lobby->AddComponent<platform::Canvas>();
    canvas->SetSortingOrder(SORTING_ORDER);
    canvas->SetExpandToScreen(true);

    auto* controller = lobby->AddComponent<UIController>();
    controller->m_Title = BuildTitle(lobby, *controller);
    controller->m_Loading = &LoadingLayout::Build()->gameObject();
    lobby->SetActive(true);
    return controller;
}

GameObject* LobbyLayout::BuildIngameCanvas() {
    GameObject* canvasRoot = GameObject::CreateUI("IngameCanvas");
    auto* canvas = canvasRoot->AddComponent<platform::Canvas>();
    canvas->SetSortingOrder(INGAME_CANVAS_ORDER);
    canvas->SetExpandToScreen(true);
    InGame::RoundLayout::Build(canvasRoot);
    canvasRoot->SetActive(false);
    return canvasRoot;
}

}  // namespace MetaGame
