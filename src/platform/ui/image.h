#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/rect.h"
#include "platform/core/vector2.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"

namespace platform {

class GameObject;
class UiMesh;

// A sprite (or, without one, a flat colour) drawn into the element's rectangle, following
// the element's full transform. Sliced stretches the middle of a nine-slice sprite and keeps
// its borders; Filled shows the fillAmount part of it, cut along the fill method.
class Image : public Graphic {
public:
    enum class Type : std::uint8_t { Simple = 0, Sliced = 1, Filled = 2 };
    enum class FillMethod : std::uint8_t { Horizontal = 0, Vertical = 1, Radial360 = 2 };
    // Horizontal fills start at Left or Right, vertical ones at Bottom or Top; a radial fill
    // starts at the middle of the named side.
    enum class FillOrigin : std::uint8_t { Left = 0, Right = 1, Bottom = 2, Top = 3 };

    // A picture that takes no pointer: the sprite library's `sprite` at its native size,
    // added to `object`, or to a new element `name` under `parent` at `position`.
    static Image* AddDecoration(GameObject& object, std::string_view sprite);
    static Image* CreateDecoration(std::string name, GameObject* parent, std::string_view sprite,
                                   Vector2 position = {});

    const SpritePtr& sprite() const { return sprite_; }
    // A shown image starts decoding its sprite at once, so its first frame need not wait.
    void SetSprite(SpritePtr sprite);
    Type type() const { return type_; }
    void SetType(Type type) { type_ = type; }

    FillMethod fillMethod() const { return fillMethod_; }
    // Also moves the origin to the method's usual one: left, bottom, top (radial).
    void SetFillMethod(FillMethod method);
    FillOrigin fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(FillOrigin origin) { fillOrigin_ = origin; }
    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }

    // Simple and filled images keep the sprite's proportions, shrunk into the rectangle
    // about its pivot.
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserve) { preserveAspect_ = preserve; }

    // sizeDelta = the sprite's size in reference units.
    void SetNativeSize();

    // The triangles this image draws with `scaler`; empty when nothing would show.
    void BuildMesh(UiMesh& mesh, const CanvasScaler& scaler) const;
    void Draw(Renderer& renderer, const CanvasScaler& scaler) override;

protected:
    void OnEnable() override;

private:
    void Prefetch() const;
    Rect DrawnRect(Rect rect) const;
    void AddSliced(UiMesh& mesh, Rect rect) const;
    void AddFilled(UiMesh& mesh, Rect rect) const;
    void AddRadial(UiMesh& mesh, Rect rect) const;

    SpritePtr sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    FillOrigin fillOrigin_ = FillOrigin::Left;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
};

}  // namespace platform
