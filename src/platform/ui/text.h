#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/rect.h"
#include "platform/text/text_style.h"
#include "platform/ui/graphic.h"

namespace platform {

// A UTF-8 label set in the element's rectangle. It is rasterised at the output resolution
// (font size and wrap width times the canvas scale), so it stays crisp on large windows, and
// the block of lines is placed in the rectangle by the alignment. It may overflow the
// rectangle vertically, and horizontally when wrapping is off.
class Text : public Graphic {
public:
    enum class Alignment : std::uint8_t {
        UpperLeft = 0,
        UpperCenter = 1,
        UpperRight = 2,
        MiddleLeft = 3,
        MiddleCenter = 4,
        MiddleRight = 5,
        LowerLeft = 6,
        LowerCenter = 7,
        LowerRight = 8,
    };

    // The game's language tag ("en", "ko", "zh-Hans" …): fonts and line breaking follow it.
    static void SetLanguage(std::string tag);
    static const std::string& language();

    const std::string& text() const { return text_; }
    // Through a temporary: assigning in place trips a false -Wrestrict in GCC 12 at -O2.
    void SetText(std::string_view utf8) { text_ = std::string(utf8); }
    // In reference units.
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size) { fontSize_ = size; }
    Alignment alignment() const { return alignment_; }
    void SetAlignment(Alignment alignment) { alignment_ = alignment; }
    // Wrap to the rectangle's width; off, lines break only at '\n' and may overflow.
    bool wrap() const { return wrap_; }
    void SetWrap(bool wrap) { wrap_ = wrap; }
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing) { lineSpacing_ = spacing; }
    bool bold() const { return bold_; }
    void SetBold(bool bold) { bold_ = bold; }
    Color outlineColor() const { return outlineColor_; }
    void SetOutlineColor(Color color) { outlineColor_ = color; }
    // In reference units; 0 draws no outline.
    float outlineWidth() const { return outlineWidth_; }
    void SetOutlineWidth(float width) { outlineWidth_ = width; }

    // How the label is rasterised for `scaler`.
    TextStyle Style(const CanvasScaler& scaler) const;
    // The block's lower-left corner in the local rectangle, for a block of `blockSize`.
    Vector2 BlockOrigin(Rect rect, Vector2 blockSize) const;
    // The size of the set lines in reference units; zero without a renderer.
    Vector2 RenderedSize() const;
    // The same size, laid out but not drawn: for trying sizes the label may not keep.
    Vector2 MeasuredSize() const;

    void Draw(Renderer& renderer, const CanvasScaler& scaler) override;

private:
    std::string text_;
    float fontSize_ = 24.0f;
    Alignment alignment_ = Alignment::MiddleCenter;
    bool wrap_ = true;
    float lineSpacing_ = 1.0f;
    bool bold_ = false;
    Color outlineColor_ = Color::Black();
    float outlineWidth_ = 0.0f;
};

}  // namespace platform
