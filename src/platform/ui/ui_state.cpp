/*
 * Describes one object as JSON: its kind, the state of the UI components it carries and its
 * position. Describe asks for the components in a fixed order, and that order settles which one
 * supplies a key that several could write. The position is the rectangle's centre for objects that
 * have one, and otherwise a projection through the main camera.
 */
#include "platform/ui/ui_state.h"

#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/sprite_renderer.h"
#include "platform/ui/text.h"

namespace platform {
namespace {

nlohmann::json ColourJson(Color c) {
    return nlohmann::json::array({c.r, c.g, c.b, c.a});
}

// The first match wins, so the order decides for an object with several components: one that has
// both a Button and an Image is a "Button".
const char* KindOf(const GameObject& object) {
    if (object.GetComponent<InputField>() != nullptr)
        return "InputField";
    if (object.GetComponent<Button>() != nullptr)
        return "Button";
    if (object.GetComponent<Text>() != nullptr)
        return "Text";
    if (object.GetComponent<Image>() != nullptr)
        return "Image";
    if (object.GetComponent<SpriteRenderer>() != nullptr)
        return "SpriteRenderer";
    if (object.GetComponent<ScrollRect>() != nullptr)
        return "ScrollRect";
    if (object.GetComponent<Canvas>() != nullptr)
        return "Canvas";
    return "Object";
}

// Climbs the parent chain from `node`; a null node gives false, so a point without a handler
// counts as taking no input.
bool IsSelfOrBelow(const GameObject* node, const GameObject& ancestor) {
    for (; node != nullptr; node = node->parent()) {
        if (node == &ancestor)
            return true;
    }
    return false;
}

void DescribeRect(const GameObject& object, const RectTransform& rect, nlohmann::json& out) {
    auto corners = rect.WorldCorners();
    Vector2 centre = (corners[0] + corners[2]) * 0.5f;
    out["position"] = {centre.x, centre.y};
    // Input is tested at the centre alone. A child that handles the point counts for its ancestor,
    // while a handler outside this object's subtree makes the answer false.
    out["input"] =
        object.activeInHierarchy() && IsSelfOrBelow(EventSystem::HandlerObjectAt(centre), object);
}

}  // namespace

nlohmann::json UiState::Describe(const GameObject& object) {
    nlohmann::json out = nlohmann::json::object();
    out["kind"] = KindOf(object);
    if (const auto* text = object.GetComponent<Text>())
        out["text"] = text->text();
    if (const auto* graphic = object.GetComponent<Graphic>()) {
        // A faded popup reads as faded; the button tint stays out, it is only feedback.
        Color colour = graphic->color();
        // An alpha of 0.8 in a group at 0.5 is reported as 0.4.
        colour.a *= graphic->groupAlpha();
        out["colour"] = ColourJson(colour);
    }
    if (const auto* image = object.GetComponent<Image>()) {
        if (image->sprite() != nullptr)
            out["sprite"] = image->sprite()->name;
        if (image->type() == Image::Type::Filled)
            out["fill"] = image->fillAmount();
    }
    if (const auto* field = object.GetComponent<InputField>()) {
        // The field's own text replaces what a Text on the same object wrote above.
        out["text"] = field->text();
        out["composition"] = field->composition();
        out["caret"] = field->caretPosition();
        out["focused"] = field->focused();
    }
    // 1 at the top of the list, 0 at its bottom.
    if (const auto* scroll = object.GetComponent<ScrollRect>())
        out["scroll"] = scroll->verticalNormalizedPosition();
    const auto* sprite = object.GetComponent<SpriteRenderer>();
    if (sprite != nullptr) {
        // The sprite renderer only fills keys still absent, so an Image's sprite and a Graphic's
        // colour take precedence.
        if (sprite->sprite() != nullptr && !out.contains("sprite"))
            out["sprite"] = sprite->sprite()->name;
        if (!out.contains("colour"))
            out["colour"] = ColourJson(sprite->color());
    }
    if (const RectTransform* rect = object.rectTransform()) {
        DescribeRect(object, *rect, out);
    } else {
        // No "input" key is written on this path, so a reader has to allow for its absence.
        Vector3 p = object.transform().position();
        Vector2 projected = Camera::Main().Project(p);
        out["position"] = {projected.x, projected.y};
    }
    return out;
}

}  // namespace platform
