#include "metagame/layout/top_hud_layout.h"

#include <fmt/format.h>

#include "metagame/top_hud.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace MetaGame {
namespace {

using platform::GameObject;
using platform::Image;
using platform::Vector2;

constexpr float COLUMN_WIDTH = 480.0f;
constexpr Vector2 HUD_SIZE{160.0f, 44.0f};
constexpr Vector2 ICON_POSITION{-58.0f, 0.0f};
// Left-aligned just right of the coin icon.
constexpr Vector2 CASH_POSITION{16.0f, 0.0f};
constexpr Vector2 CASH_SIZE{100.0f, 40.0f};
constexpr float CASH_FONT = 26.0f;
constexpr Vector2 PLUS_POSITION{74.0f, 0.0f};
constexpr Vector2 PLUS_HIT{88.0f, 88.0f};
// The hit area hangs below the mark rather than centred on it, so that its top meets the
// screen's top edge where the counter sits: none of it is lost off the screen.
constexpr float PLUS_HIT_DROP = PLUS_HIT.y / 2.0f + TopHudLayout::HUD_PIVOT_Y;
constexpr Vector2 FX_SIZE{120.0f, 36.0f};
constexpr float FX_FONT = 24.0f;

platform::Text* Label(const char* name, GameObject* parent, Vector2 position, Vector2 size,
                      float font) {
    GameObject* object = GameObject::CreateUI(name, parent);
    object->rectTransform()->SetAnchoredPosition(position);
    object->rectTransform()->SetSizeDelta(size);
    auto* label = object->AddComponent<platform::Text>();
    label->SetFontSize(font);
    label->SetBold(true);
    label->SetWrap(false);
    label->SetRaycastTarget(false);
    return label;
}

}  // namespace

TopHud* TopHudLayout::Build(GameObject* parent) {
    GameObject* root = GameObject::CreateUI("TopHud", parent);
    // Woken only once its fields are filled.
    root->SetActive(false);
    root->rectTransform()->Stretch();
    auto* canvas = root->AddComponent<platform::Canvas>();
    canvas->SetSortingOrder(SORTING_ORDER);
    canvas->SetExpandToScreen(true);
    auto* hud = root->AddComponent<TopHud>();
    hud->m_HudPivotY = HUD_PIVOT_Y;

    // The counter keeps to the game column's left edge on a wide window and to the window's
    // top edge on a tall one, where the round's and the lobby's top rows are.
    GameObject* column = GameObject::CreateUI("Column", root);
    column->rectTransform()->SetAnchors({0.5f, 0.0f}, {0.5f, 1.0f});
    column->rectTransform()->SetSizeDelta({COLUMN_WIDTH, 0.0f});
    GameObject* obj = GameObject::CreateUI("Obj", column);
    obj->rectTransform()->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    obj->rectTransform()->SetPivot({0.0f, 0.5f});
    obj->rectTransform()->SetSizeDelta(HUD_SIZE);
    obj->rectTransform()->SetAnchoredPosition({TopHud::HUD_X, static_cast<float>(HUD_PIVOT_Y)});
    hud->m_Obj = obj;

    GameObject* body = GameObject::CreateUI("Body", obj);
    body->rectTransform()->Stretch();
    hud->m_BG = Image::CreateDecoration("BG", body, "coin_hud_bg", {});
    Image* icon = Image::CreateDecoration("Icon", body, "coin", ICON_POSITION);
    hud->mFxEndPivot = &icon->transform();
    hud->m_Cash = Label("Cash", body, CASH_POSITION, CASH_SIZE, CASH_FONT);
    hud->m_Cash->SetAlignment(platform::Text::Alignment::MiddleLeft);

    // The mark at its sprite's size, inside an invisible hit area large enough for thumbs.
    GameObject* plus = GameObject::CreateUI("plus", body);
    plus->rectTransform()->SetAnchoredPosition(PLUS_POSITION - Vector2{0.0f, PLUS_HIT_DROP});
    plus->rectTransform()->SetSizeDelta(PLUS_HIT);
    plus->AddComponent<Image>()->SetColor(platform::Color::Clear());
    Image* mark = Image::CreateDecoration("Icon", plus, "coin_hud_plus", {0.0f, PLUS_HIT_DROP});
    auto* button = plus->AddComponent<platform::Button>();
    button->SetTargetGraphic(mark);
    button->onClick.AddListener([] { TopHud::OnBuyCash(); });
    hud->m_plus = plus;

    // Over the amount, outlined so it reads on the lobby and on the round alike.
    hud->m_Fx = Label("Fx", body, {20.0f, 5.0f}, FX_SIZE, FX_FONT);
    hud->m_Fx->SetOutlineColor(platform::Color::White());
    hud->m_Fx->SetOutlineWidth(2.0f);
    hud->m_Fx->SetEnabled(false);

    // Drawn last, over the counter, as they land on it.
    for (int i = 0; i < TopHud::COIN_IMAGES; ++i) {
        Image* image = Image::CreateDecoration(fmt::format("ConGetFx_{}", i), root, "coin");
        image->SetEnabled(false);
        hud->m_ConGetFxObjs[static_cast<size_t>(i)] = &image->transform();
    }
    root->SetActive(true);
    return hud;
}

}  // namespace MetaGame
