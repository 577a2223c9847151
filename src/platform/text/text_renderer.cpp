/*
 * Turns a laid-out string into white surfaces whose alpha holds the glyph coverage. Render takes a
 * TextLayout from the layouter and copies its measurements; Paint then draws each placed run with
 * SDL_ttf, and CompositeCoverage merges it into a block-sized surface, once for the fill and again
 * for a stroke. Measure reads its size from the same layout call, so it matches Render without
 * drawing.
 */
#include "platform/text/text_renderer.h"

#include <SDL_ttf.h>

#include <cstdint>

#include "platform/text/text_layout.h"

namespace platform {

// Keeps the layouter and its font types out of the public header, which only declares Impl.
class TextRenderer::Impl : public TextLayouter {};

namespace {

constexpr std::uint32_t kClearWhite = 0x00FFFFFF;

// Lays `glyphs`' coverage over `target` at (x, y). Both are white, so only alpha mixes.
void CompositeCoverage(SDL_Surface* target, SDL_Surface* glyphs, int x, int y) {
    for (int row = 0; row < glyphs->h; ++row) {
        const int ty = y + row;
        // Pixels that fall outside the target are skipped, as writing them would leave its buffer.
        if (ty < 0 || ty >= target->h) {
            continue;
        }
        // Pitch counts bytes and may include padding, so the row is found on byte pointers before
        // the cast to pixels.
        const auto* src = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(glyphs->pixels) + row * glyphs->pitch);
        auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                     ty * target->pitch);
        for (int col = 0; col < glyphs->w; ++col) {
            const int tx = x + col;
            const std::uint32_t a = src[col] >> 24;
            if (a == 0 || tx < 0 || tx >= target->w) {
                continue;
            }
            const std::uint32_t b = dst[tx] >> 24;
            // Adds the old coverage where the new one leaves room, rounded to nearest, so
            // overlapping runs don't erase each other: 128 over 128 gives 128 + (128 * 127 + 127)
            // / 255 = 192. The sum can't pass 255.
            const std::uint32_t mixed = a + (b * (255 - a) + 127) / 255;
            dst[tx] = (mixed << 24) | kClearWhite;
        }
    }
}

SurfacePtr Paint(const TextLayout& layout, bool outline) {
    SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32,
                                                     SDL_PIXELFORMAT_ARGB8888));
    if (!target) {
        return target;
    }
    // A new surface is transparent black; without this fill, filtering would mix black into the
    // glyph edges.
    SDL_FillRect(target.get(), nullptr, kClearWhite);
    const SDL_Color white{255, 255, 255, 255};
    // A stroked glyph is the plain one grown by the outline on every side.
    const int shift = outline ? layout.outline : 0;
    for (const PlacedRun& run : layout.runs) {
        TTF_Font* font = outline ? run.outline : run.fill;
        if (font == nullptr) {
            continue;
        }
        // The script is state of the font, which several runs may share, so it is set before each
        // render.
        TTF_SetFontScriptName(font, run.script);
        SurfacePtr glyphs(TTF_RenderUTF8_Blended(font, run.text.c_str(), white));
        if (glyphs && glyphs->format->format != SDL_PIXELFORMAT_ARGB8888) {
            // The conversion finishes before reset frees the old surface. If it fails, the pointer
            // becomes null and the run is skipped.
            glyphs.reset(SDL_ConvertSurfaceFormat(glyphs.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        }
        if (glyphs) {  // runs of nothing but spaces draw no surface
            CompositeCoverage(target.get(), glyphs.get(), run.x - shift, run.y - shift);
        }
    }
    return target;
}

}  // namespace

void SurfaceDeleter::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}

TextRenderer::TextRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
TextRenderer::~TextRenderer() = default;

bool TextRenderer::Ready() const {
    return impl_->Ready();
}

RenderedText TextRenderer::Render(std::string_view utf8, const TextStyle& style) {
    const TextLayout layout = impl_->Lay(utf8, style);
    RenderedText rendered;
    rendered.width = layout.width;
    rendered.height = layout.height;
    rendered.baseline = layout.baseline;
    rendered.lineCount = layout.lineCount;
    rendered.missingGlyphs = layout.missing;
    // An empty block leaves both surfaces null but still reports its measurements.
    if (layout.width > 0 && layout.height > 0) {
        rendered.fill = Paint(layout, false);
        if (layout.outline > 0) {
            rendered.outline = Paint(layout, true);
        }
    }
    return rendered;
}

std::pair<int, int> TextRenderer::Measure(std::string_view utf8, const TextStyle& style) {
    const TextLayout layout = impl_->Lay(utf8, style);
    return {layout.width, layout.height};
}

std::vector<std::string> TextRenderer::BreakLines(std::string_view utf8, const TextStyle& style) {
    return impl_->Lines(utf8, style);
}

int TextRenderer::CountMissingGlyphs(std::string_view utf8, const TextStyle& style) {
    return impl_->CountMissing(utf8, style);
}

}  // namespace platform
