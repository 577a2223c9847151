/*
 * Sets a label at output resolution and draws it as a textured quad, with a second one beneath it
 * for an outline. Style turns reference units into whole pixels through the canvas scale; the
 * renderer returns textures for that text and style, and Draw divides their size by the same scale
 * to get back to local units. The language tag is one value shared by the labels and is read
 * whenever a style is made.
 */
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/rect_transform.h"
#include "platform/render/renderer.h"
#include "platform/text/text_renderer.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/ui_mesh.h"

namespace platform {
namespace {

std::string& LanguageSlot() {
    static std::string language = "en";
    return language;
}

// The alignment values run row by row, three to a row: LowerCenter is 7, so its column is 7 % 3 =
// 1 and its row 7 / 3 = 2. Renumbering the enum would break both helpers.
int Column(Text::Alignment alignment) {
    return static_cast<int>(alignment) % 3;
}

int Row(Text::Alignment alignment) {
    return static_cast<int>(alignment) / 3;
}

}  // namespace

void Text::SetLanguage(std::string tag) {
    LanguageSlot() = std::move(tag);
}

const std::string& Text::language() {
    return LanguageSlot();
}

TextStyle Text::Style(const CanvasScaler& scaler) const {
    float s = scaler.scale();
    TextStyle style;
    // Whole pixels, so a float wobble in the scale never makes a new cache entry.
    style.pixelSize = std::max(1.0f, std::round(fontSize_ * s));
    style.bold = bold_;
    const RectTransform* rect = rectTransform();
    if (wrap_ && rect != nullptr)
        style.wrapWidth = std::max(1, static_cast<int>(std::lround(rect->size().x * s)));
    static constexpr TextAlign ALIGNS[] = {TextAlign::Left, TextAlign::Center, TextAlign::Right};
    style.align = ALIGNS[Column(alignment_)];
    style.lineSpacing = lineSpacing_;
    // A positive width gives at least one pixel, so a thin outline survives a small canvas scale:
    // 0.4 becomes 1, not 0.
    if (outlineWidth_ > 0)
        style.outline = std::max(1, static_cast<int>(std::lround(outlineWidth_ * s)));
    style.language = language();
    return style;
}

// Local y runs up, so the upper row takes the whole spare height: a block 20 high in a rectangle
// 100 high at y = 0 starts at 80. A block larger than the rectangle makes the spare negative, and
// a centred one then overflows equally on both sides.
Vector2 Text::BlockOrigin(Rect rect, Vector2 block) const {
    float spareX = rect.width - block.x;
    float spareY = rect.height - block.y;
    static constexpr float X_SHARE[] = {0.0f, 0.5f, 1.0f};
    static constexpr float Y_SHARE[] = {1.0f, 0.5f, 0.0f};  // upper, middle, lower
    return {rect.x + spareX * X_SHARE[Column(alignment_)],
            rect.y + spareY * Y_SHARE[Row(alignment_)]};
}

Vector2 Text::RenderedSize() const {
    Renderer* renderer = Renderer::Current();
    if (renderer == nullptr || text_.empty())
        return {};
    const CanvasScaler& scaler = CanvasScaler::Current();
    const TextTextures& set = renderer->Text(text_, Style(scaler));
    return Vector2{static_cast<float>(set.width), static_cast<float>(set.height)} / scaler.scale();
}

Vector2 Text::MeasuredSize() const {
    Renderer* renderer = Renderer::Current();
    if (renderer == nullptr || text_.empty())
        return {};
    const CanvasScaler& scaler = CanvasScaler::Current();
    const auto [width, height] = renderer->textRenderer().Measure(text_, Style(scaler));
    return Vector2{static_cast<float>(width), static_cast<float>(height)} / scaler.scale();
}

void Text::Draw(Renderer& renderer, const CanvasScaler& scaler) {
    const RectTransform* transform = rectTransform();
    Color color = drawColor();
    if (transform == nullptr || text_.empty() || color.a <= 0 || fontSize_ <= 0)
        return;
    const TextTextures& set = renderer.Text(text_, Style(scaler));
    if (set.fill == nullptr)
        return;
    float s = scaler.scale();
    Vector2 block{set.width / s, set.height / s};
    Vector2 origin = BlockOrigin(transform->rect(), block);
    Affine toPixel = scaler.CanvasToPixelMatrix() * transform->LocalToWorld();
    if (toPixel.b == 0 && toPixel.c == 0) {
        // Glyphs are rasterised for whole pixels; a fractional placement would blur them.
        Vector2 corner = toPixel.Apply({origin.x, origin.y + block.y});
        // Moving the translation by the rounding error puts the block's upper-left corner on a
        // whole pixel: 12.6 moves by 0.4 to 13. Under rotation or skew this step is skipped.
        toPixel.tx += std::round(corner.x) - corner.x;
        toPixel.ty += std::round(corner.y) - corner.y;
    }
    Rect quad{origin.x, origin.y, block.x, block.y};
    static UiMesh mesh;
    // The outline goes down first so that the fill covers its inner part. It fades with the
    // label's own alpha and its group's.
    if (set.outline != nullptr && outlineColor_.a > 0) {
        Color outline = outlineColor_ * tint();
        outline.a *= this->color().a * groupAlpha();
        mesh.Begin(toPixel, set.outline.get(), {0, 0, 1, 1}, outline);
        mesh.Quad(quad, {0, 0, 1, 1});
        mesh.Draw(renderer);
    }
    mesh.Begin(toPixel, set.fill.get(), {0, 0, 1, 1}, color);
    mesh.Quad(quad, {0, 0, 1, 1});
    mesh.Draw(renderer);
}

}  // namespace platform
