/*
 * Creates the round HUD's object tree under one given object and stores the pieces the controller
 * works with in its fields. Each builder makes a group, anchors it to the HUD object and leaves
 * it, or the images in it, hidden, so that nothing shows before the round asks for it. Position
 * and draw order both come from the tree: children move and scale with their group, and later
 * siblings draw over earlier ones. Pressing the menu button leads back into the controller.
 */
#include "ingame/layout/round_hud_layout.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "ingame/sprite_import.h"
#include "ingame/ui_controller.h"
#include "platform/core/color.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/render/sprite_library.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace InGame::RoundHudLayout {
namespace {

using platform::GameObject;
using platform::Image;
using platform::Vector2;

constexpr platform::Color BROWN = platform::Color::FromRgb(0x47, 0x2E, 0x1B);

constexpr Vector2 TOP_SIZE{480.0f, 120.0f};
// The coin counter takes the top-left corner, so the score sits under it in the middle.
constexpr Vector2 SCORE_POSITION{0.0f, -78.0f};
constexpr float SCORE_FONT = 34.0f;
constexpr float SCORE_TEXT_SHIFT = 14.0f;
// Counted from the bar's top right corner, unlike the other positions here, because BuildTop
// anchors the menu there.
constexpr Vector2 MENU_POSITION{-48.0f, -44.0f};
constexpr Vector2 MENU_HIT{88.0f, 88.0f};
constexpr Vector2 GAUGE_SIZE{340.0f, 52.0f};
constexpr Vector2 BIND_POSITION{0.0f, -40.0f};
// Between the score and the gauge, clear of the rail: the label on top, the digits under it.
constexpr Vector2 COMBO_POSITION{0.0f, -124.0f};
constexpr float COMBO_SCALE = 0.56f;
constexpr Vector2 READY_POSITION{0.0f, 80.0f};
constexpr Vector2 TIME_UP_POSITION{0.0f, 80.0f};
constexpr Vector2 SHIELD_POSITION{0.0f, 60.0f};

// Offsets count from the middle of the parent's top edge with y pointing up, so a negative y moves
// the object down into the parent.
GameObject* TopAnchored(const std::string& name, GameObject* parent, Vector2 position) {
    GameObject* object = GameObject::CreateUI(name, parent);
    object->rectTransform()->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    object->rectTransform()->SetAnchoredPosition(position);
    return object;
}

Image* FilledBar(const std::string& name, GameObject* parent, const char* sprite,
                 Vector2 position = {}) {
    Image* image = Image::CreateDecoration(name, parent, sprite, position);
    // As a filled image the bar is cut rather than squeezed: with its origin at the left, a
    // smaller fill amount takes it away from the right end.
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(Image::FillMethod::Horizontal);
    image->SetFillOrigin(Image::FillOrigin::Left);
    return image;
}

void BuildTop(GameObject& hudObject, UIController& hud) {
    GameObject* top = TopAnchored("Top", &hudObject, UIController::TOP_POSITION);
    // With the pivot on the upper edge, TOP_POSITION places that edge and the bar's 120 units of
    // height hang below it.
    top->rectTransform()->SetPivot({0.5f, 1.0f});
    top->rectTransform()->SetSizeDelta(TOP_SIZE);
    hud.m_Top = top;

    Image* plate = Image::CreateDecoration("ScoreBg", top, "score_bg", SCORE_POSITION);
    plate->rectTransform()->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    GameObject* score = GameObject::CreateUI("Score", &plate->gameObject());
    score->rectTransform()->Stretch();
    // The text box has the plate's size, so this moves the whole box 14 units right without
    // narrowing it.
    score->rectTransform()->SetAnchoredPosition({SCORE_TEXT_SHIFT, 0.0f});
    auto* label = score->AddComponent<platform::Text>();
    label->SetFontSize(SCORE_FONT);
    label->SetBold(true);
    label->SetWrap(false);
    // Brown on the cream plate, clear of the star at its left end.
    label->SetColor(BROWN);
    label->SetRaycastTarget(false);
    label->SetText("0");
    hud.m_Score = label;

    // A clear touch area larger than the drawn button.
    GameObject* menu = TopAnchored("Menu", top, MENU_POSITION);
    menu->rectTransform()->SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    menu->rectTransform()->SetSizeDelta(MENU_HIT);
    // Zero alpha hides the image, yet it still gives the button an area to be hit; raycasts
    // therefore stay on here, unlike on the score label.
    menu->AddComponent<Image>()->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
    Image::CreateDecoration("MenuIcon", menu, "btn_menu");
    auto* button = menu->AddComponent<platform::Button>();
    // The listener holds `hud` by reference, so the controller must live as long as the button can
    // be pressed.
    button->onClick.AddListener([&hud] { hud.OnMenu(); });
}

void BuildCombo(GameObject& hudObject, UIController& hud) {
    GameObject* combo = TopAnchored("ComboGroup", &hudObject, COMBO_POSITION);
    combo->rectTransform()->SetSizeDelta({0.0f, 0.0f});
    // The scale covers the children as well: a digit offset of 100 units would show as 56.
    combo->transform().SetLocalScale({COMBO_SCALE, COMBO_SCALE, 1.0f});
    hud.m_Combo[0] = Image::CreateDecoration("Combo_0", combo, "txt_combo");
    // Slot 0 is the word, so the digits start at 1. They all begin at the same spot with the zero
    // sprite as a placeholder.
    for (size_t i = 1; i < hud.m_Combo.size(); ++i)
        hud.m_Combo[i] = Image::CreateDecoration(fmt::format("Combo_{}", i), combo, "txt_lv_0",
                                                 {0.0f, UIController::COMBO_DIGIT_Y});
    for (Image* image : hud.m_Combo)
        image->SetEnabled(false);
    hud.m_SpriteImport = combo->AddComponent<SpriteImport>();
    std::vector<std::string> digits;
    // The names go in from 0 to 9, so each digit's place in the list equals its value; keep this
    // order.
    for (int d = 0; d <= 9; ++d)
        digits.push_back(fmt::format("txt_lv_{}", d));
    hud.m_SpriteImport->AddFromLibrary(digits);
}

void BuildGauge(GameObject& hudObject, UIController& hud) {
    GameObject* timeBg = TopAnchored("TimeBg", &hudObject, UIController::TIME_BG_POSITION);
    timeBg->rectTransform()->SetSizeDelta(GAUGE_SIZE);
    // Hung by its lower edge, like a sign over the oven hatch.
    timeBg->rectTransform()->SetPivot({0.5f, 0.0f});
    auto* frame = timeBg->AddComponent<Image>();
    frame->SetSprite(platform::SpriteLibrary::Get("time_gauge_bg"));
    frame->SetRaycastTarget(false);
    hud.m_TimeBg = timeBg;
    hud.m_TimeGauge = FilledBar("TimeGauge", timeBg, "time_gauge");
    // Created after the normal bar, so the red one covers it when enabled; the same order puts the
    // freeze bar over its background.
    hud.m_TimeGaugeRed = FilledBar("TimeGaugeRed", timeBg, "time_gauge_red");
    hud.m_TimeWarn = Image::CreateDecoration("TimeWarn", timeBg, "time_warn");
    hud.m_TimeBind_BG =
        Image::CreateDecoration("TimeBind_BG", timeBg, "time_bind_bg", BIND_POSITION);
    hud.m_TimeBind = FilledBar("TimeBind", timeBg, "time_bind", BIND_POSITION);
    hud.m_TimeGaugeRed->SetEnabled(false);
    hud.m_TimeWarn->SetEnabled(false);
    hud.m_TimeBind_BG->SetEnabled(false);
    hud.m_TimeBind->SetEnabled(false);
    // Hides the whole group at once. The normal bar keeps its own enabled flag, so activating the
    // group shows the frame and that bar alone.
    timeBg->SetActive(false);
}

void BuildBanners(GameObject& hudObject, UIController& hud) {
    GameObject* ready = GameObject::CreateUI("Ready", &hudObject);
    ready->rectTransform()->SetAnchoredPosition(READY_POSITION);
    // Slot 0 shows the 3 and slot 2 the 1, in the order of the count. `m_Counter` must not have
    // more slots than there are names here.
    const char* counters[] = {"ready_3", "ready_2", "ready_1"};
    for (size_t i = 0; i < hud.m_Counter.size(); ++i) {
        hud.m_Counter[i] =
            Image::CreateDecoration(fmt::format("Counter_{}", i), ready, counters[i]);
        hud.m_Counter[i]->gameObject().SetActive(false);
    }
    // The group and its counters are switched off separately, so a number shows only when both it
    // and the group are active.
    ready->SetActive(false);
    hud.m_Ready = ready;

    hud.m_TimeUp =
        &Image::CreateDecoration("TimeUp", &hudObject, "time_up", TIME_UP_POSITION)->gameObject();
    hud.m_TimeUp->SetActive(false);
    hud.m_Shield =
        &Image::CreateDecoration("Shield", &hudObject, "shield", SHIELD_POSITION)->gameObject();
    hud.m_Shield->SetActive(false);
}

}  // namespace

// Expects a fresh `hudObject`, as each call adds a new set of children. The order of the builders
// is also the draw order, with the banners last and so on top.
void Build(GameObject& hudObject, UIController& hud) {
    hudObject.rectTransform()->Stretch();
    BuildGauge(hudObject, hud);
    BuildCombo(hudObject, hud);
    BuildTop(hudObject, hud);
    BuildBanners(hudObject, hud);
    // Possible only after BuildTop has set the field. The combo group hangs from `hudObject` and
    // not from the bar, so it is unaffected.
    hud.m_Top->SetActive(false);
}

}  // namespace InGame::RoundHudLayout
