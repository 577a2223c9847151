/*
 * Builds the loading overlay as a scene root with its own canvas: an opaque cover, a bread picture
 * and a plate carrying a row of dots. A dot is two images of equal size, an unlit socket and a lit
 * one on it that starts disabled. The Loading component receives the lit images from left to
 * right, so enabling them in list order runs along the row. The overlay is returned inactive, and
 * the caller has to activate it.
 */
#include "metagame/layout/loading_layout.h"

#include <string>

#include "metagame/layout/popup_layout.h"
#include "metagame/loading.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace MetaGame {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::Vector2;

constexpr Color CREAM = Color::FromRgb(0xFF, 0xF4, 0xDC);
constexpr Color BROWN = Color::FromRgb(0x47, 0x2E, 0x1B);
constexpr Color GOLD = Color::FromRgb(0xFF, 0xC5, 0x33);
constexpr Color SOCKET = Color::FromRgb(0xD8, 0xC6, 0xA6);
constexpr Color PLATE = Color::FromRgb(0xEA, 0xD6, 0xB2);

// Dots of 36 at a step of 44 stand 8 apart. The outer ones reach 62 from the middle of a plate 74
// wide on either side, leaving 12 at the ends.
constexpr int DOTS = 3;
constexpr float DOT_SIZE = 36.0f;
constexpr float DOT_SPACING = 44.0f;
// The plate is 44 per dot plus 16, with the dots' row 3 above its middle.
constexpr float PLATE_HEIGHT = 64.0f;
constexpr float PLATE_Y = -40.0f;
constexpr float DOT_ROW_RAISE = 3.0f;
constexpr float BREAD_SIZE = 120.0f;
constexpr float BREAD_Y = 60.0f;

Image* AddImage(GameObject* object, const char* sprite, Color fallback) {
    auto* image = object->AddComponent<Image>();
    image->SetRaycastTarget(false);
    PopupLayout::SetSpriteOr(*image, sprite, fallback);
    return image;
}

GameObject* CreateBox(std::string name, GameObject* parent, Vector2 centre, Vector2 size) {
    GameObject* object = GameObject::CreateUI(std::move(name), parent);
    object->rectTransform()->SetAnchoredPosition(centre);
    object->rectTransform()->SetSizeDelta(size);
    return object;
}

}  // namespace

Loading* LoadingLayout::Build() {
    GameObject* overlay = GameObject::CreateUI("Loading");
    // Switched off before any component is added, so that Loading does not wake before its dot
    // list is filled.
    overlay->SetActive(false);
    overlay->rectTransform()->Stretch();
    auto* canvas = overlay->AddComponent<platform::Canvas>();
    canvas->SetSortingOrder(SORTING_ORDER);
    // The window's margins too, and the ads banner's band: the overlay takes every tap.
    canvas->SetExpandToScreen(true);
    canvas->SetCoverWindow(true);
    // Opaque and a raycast target: nothing under the overlay shows or takes a tap.
    overlay->AddComponent<Image>()->SetColor(CREAM);

    AddImage(CreateBox("Bread", overlay, {0, BREAD_Y}, {BREAD_SIZE, BREAD_SIZE}), "loading_bread",
             BROWN);
    float plateWidth = DOTS * DOT_SPACING + 16.0f;
    GameObject* plate = CreateBox("Plate", overlay, {0, PLATE_Y}, {plateWidth, PLATE_HEIGHT});
    AddImage(plate, "loading_panel", PLATE)->SetType(Image::Type::Sliced);

    auto* loading = overlay->AddComponent<Loading>();
    for (int i = 0; i < DOTS; ++i) {
        // Centres the row on the plate for any count: three dots give -44, 0 and 44, four would
        // give -66, -22, 22 and 66.
        float x = (static_cast<float>(i) - (DOTS - 1) / 2.0f) * DOT_SPACING;
        GameObject* socket = CreateBox("Socket" + std::to_string(i), plate, {x, DOT_ROW_RAISE},
                                       {DOT_SIZE, DOT_SIZE});
        AddImage(socket, "loading_dot_off", SOCKET);
        GameObject* dot =
            CreateBox("Dot" + std::to_string(i), socket, {0, 0}, {DOT_SIZE, DOT_SIZE});
        Image* lit = AddImage(dot, "loading_dot_on", GOLD);
        // Unlit until the overlay's routine reaches it.
        lit->SetEnabled(false);
        // The order of insertion is the order on screen, left to right.
        loading->m_DotList.push_back(lit);
    }
    return loading;
}

}  // namespace MetaGame
