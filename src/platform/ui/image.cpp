/*
 * Turns a sprite, a colour and the fill settings into textured quads and triangles. Draw calls
 * BuildMesh, which starts the mesh with the transform, sprite and colour, then adds geometry by
 * type: one quad, a nine-slice grid or a partial fill. Positions stay in the element's own
 * rectangle and texture coordinates run 0..1; the matrix given at the start takes them to pixels.
 * The fill setters only store values, which the next build reads.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_library.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/ui_mesh.h"

namespace platform {
namespace {

constexpr Rect WHOLE{0, 0, 1, 1};

// Degrees counterclockwise from the right-hand side, with y pointing up.
float StartAngle(Image::FillOrigin origin) {
    switch (origin) {
        case Image::FillOrigin::Right:
            return 0.0f;
        case Image::FillOrigin::Top:
            return 90.0f;
        case Image::FillOrigin::Left:
            return 180.0f;
        case Image::FillOrigin::Bottom:
            return 270.0f;
    }
    return 90.0f;
}

// Where a ray from the centre at `degrees` leaves the square -1..1, so equal angles sweep
// equal parts of each side whatever the rectangle's proportions.
Vector2 SquareBoundary(float degrees) {
    float rad = degrees * std::numbers::pi_v<float> / 180.0f;
    Vector2 d{std::cos(rad), std::sin(rad)};
    // Dividing by the larger component puts the point on an edge: 45 degrees gives (1, 1), 30
    // gives about (1, 0.58). The divisor is never below about 0.7.
    float reach = std::max(std::fabs(d.x), std::fabs(d.y));
    return d / reach;
}

}  // namespace

void Image::SetSprite(SpritePtr sprite) {
    sprite_ = std::move(sprite);
    // An inactive image leaves the decoding to OnEnable.
    if (isActiveAndEnabled())
        Prefetch();
}

void Image::OnEnable() {
    Graphic::OnEnable();
    Prefetch();
}

void Image::Prefetch() const {
    Renderer* renderer = Renderer::Current();
    if (sprite_ != nullptr && renderer != nullptr)
        renderer->sprites().Prefetch(*sprite_);
}

// Overwrites any origin set before, so call SetFillOrigin after this, not ahead of it.
void Image::SetFillMethod(FillMethod method) {
    fillMethod_ = method;
    switch (method) {
        case FillMethod::Horizontal:
            fillOrigin_ = FillOrigin::Left;
            break;
        case FillMethod::Vertical:
            fillOrigin_ = FillOrigin::Bottom;
            break;
        case FillMethod::Radial360:
            fillOrigin_ = FillOrigin::Top;
            break;
    }
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

Image* Image::AddDecoration(GameObject& object, std::string_view sprite) {
    auto* image = object.AddComponent<Image>();
    image->SetSprite(SpriteLibrary::Get(sprite));
    // Must follow SetSprite, since the size is read from the sprite.
    image->SetNativeSize();
    image->SetRaycastTarget(false);
    return image;
}

Image* Image::CreateDecoration(std::string name, GameObject* parent, std::string_view sprite,
                               Vector2 position) {
    GameObject* object = GameObject::CreateUI(std::move(name), parent);
    Image* image = AddDecoration(*object, sprite);
    object->rectTransform()->SetAnchoredPosition(position);
    return image;
}

void Image::SetNativeSize() {
    RectTransform* rect = rectTransform();
    if (sprite_ != nullptr && rect != nullptr)
        rect->SetSizeDelta(sprite_->size());
}

Rect Image::DrawnRect(Rect rect) const {
    if (!preserveAspect_ || sprite_ == nullptr || sprite_->unitSize.x <= 0 ||
        sprite_->unitSize.y <= 0)
        return rect;
    Vector2 pivot = rectTransform()->pivot();
    float aspect = sprite_->unitSize.x / sprite_->unitSize.y;
    Rect fitted = rect;
    // The side that is too long shrinks and the pivot shares out the slack: a square sprite in 200
    // by 100 becomes 100 wide, moved right by 50 when pivot.x is 0.5.
    if (rect.width > rect.height * aspect) {
        fitted.width = rect.height * aspect;
        fitted.x += (rect.width - fitted.width) * pivot.x;
    } else {
        fitted.height = rect.width / aspect;
        fitted.y += (rect.height - fitted.height) * pivot.y;
    }
    return fitted;
}

void Image::BuildMesh(UiMesh& mesh, const CanvasScaler& scaler) const {
    const RectTransform* transform = rectTransform();
    Color color = drawColor();
    // A missing transform has to end at the size test below, because the code after it
    // dereferences the pointer.
    Rect rect = transform != nullptr ? transform->rect() : Rect{};
    if (color.a <= 0 || rect.width <= 0 || rect.height <= 0) {
        // Draw reuses its mesh, which may still hold the previous image's triangles.
        mesh.Clear();
        return;
    }
    mesh.Begin(scaler.CanvasToPixelMatrix() * transform->LocalToWorld(), sprite_.get(), color);
    switch (type_) {
        case Type::Simple:
            mesh.Quad(DrawnRect(rect), WHOLE);
            break;
        case Type::Sliced:
            // Takes the full rectangle: preserveAspect has no effect on sliced images.
            AddSliced(mesh, rect);
            break;
        case Type::Filled:
            AddFilled(mesh, DrawnRect(rect));
            break;
    }
}

void Image::AddSliced(UiMesh& mesh, Rect rect) const {
    if (sprite_ == nullptr || !sprite_->hasBorder() || sprite_->unitSize.x <= 0 ||
        sprite_->unitSize.y <= 0) {
        mesh.Quad(rect, WHOLE);
        return;
    }
    const Sprite& s = *sprite_;
    float left = s.borderLeft, right = s.borderRight;
    float bottom = s.borderBottom, top = s.borderTop;
    // A rectangle smaller than its borders shrinks them alike rather than overlapping them.
    if (left + right > rect.width) {
        // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5 and the
        // middle column has no width.
        float k = rect.width / (left + right);
        left *= k, right *= k;
    }
    if (bottom + top > rect.height) {
        float k = rect.height / (bottom + top);
        bottom *= k, top *= k;
    }
    std::array<float, 4> xs{rect.x, rect.x + left, rect.x + rect.width - right,
                            rect.x + rect.width};
    std::array<float, 4> ys{rect.y, rect.y + bottom, rect.y + rect.height - top,
                            rect.y + rect.height};
    float w = s.unitSize.x, h = s.unitSize.y;
    // Uses the sprite's own borders, not the shrunk ones, so a squeezed corner still shows its
    // whole picture.
    std::array<float, 4> us{0, s.borderLeft / w, 1 - s.borderRight / w, 1};
    std::array<float, 4> vs{0, s.borderBottom / h, 1 - s.borderTop / h, 1};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            mesh.Quad({xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]},
                      {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]});
        }
    }
}

void Image::AddFilled(UiMesh& mesh, Rect rect) const {
    float amount = fillAmount_;
    if (amount <= 0)
        return;
    if (amount >= 1) {
        mesh.Quad(rect, WHOLE);
        return;
    }
    Rect part = rect;
    Rect uv = WHOLE;
    switch (fillMethod_) {
        case FillMethod::Horizontal:
            part.width = rect.width * amount;
            uv.width = amount;
            // Crops rather than squeezes: a quarter of a 200 wide image is 50 wide, moved by 150,
            // with uv.x at 0.75. Any origin but Right fills from the left.
            if (fillOrigin_ == FillOrigin::Right) {
                part.x = rect.x + rect.width - part.width;
                uv.x = 1 - amount;
            }
            break;
        case FillMethod::Vertical:
            part.height = rect.height * amount;
            uv.height = amount;
            if (fillOrigin_ == FillOrigin::Top) {
                part.y = rect.y + rect.height - part.height;
                uv.y = 1 - amount;
            }
            break;
        case FillMethod::Radial360:
            AddRadial(mesh, rect);
            // The fan is already complete; going on would lay the full quad over it.
            return;
    }
    mesh.Quad(part, uv);
}

// A fan from the centre through the square's boundary: the start, each corner passed, the end.
void Image::AddRadial(UiMesh& mesh, Rect rect) const {
    // Maps a point of the -1..1 square to texture coordinates, (1, -1) to (1, 0), and places the
    // vertex at the same fraction of the rectangle.
    auto add = [&](Vector2 n) {
        Vector2 uv{(n.x + 1) / 2, (n.y + 1) / 2};
        return mesh.Add({rect.x + uv.x * rect.width, rect.y + uv.y * rect.height}, uv);
    };
    float start = StartAngle(fillOrigin_);
    float dir = fillClockwise_ ? -1.0f : 1.0f;
    float sweep = fillAmount_ * 360.0f;
    int centre = add({0, 0});
    int previous = add(SquareBoundary(start));
    // Degrees from the start to the first corner in the sweep's direction, brought into 0..90
    // because fmod keeps the sign: clockwise from Right gives -45, then 45.
    float toCorner = std::fmod(dir * (45.0f - start), 90.0f);
    if (toCorner <= 0)
        toCorner += 90.0f;
    // Half a clockwise fill from Top sweeps 180, passing corners at 45 and 135, so with the
    // closing one it makes three triangles. A corner exactly at the end is left to that closing
    // triangle.
    for (float offset = toCorner; offset < sweep; offset += 90.0f) {
        int corner = add(SquareBoundary(start + dir * offset));
        mesh.Triangle(centre, previous, corner);
        previous = corner;
    }
    mesh.Triangle(centre, previous, add(SquareBoundary(start + dir * sweep)));
}

void Image::Draw(Renderer& renderer, const CanvasScaler& scaler) {
    // Shared by all images, so its contents last only until the next Draw.
    static UiMesh mesh;
    BuildMesh(mesh, scaler);
    mesh.Draw(renderer);
}

}  // namespace platform
