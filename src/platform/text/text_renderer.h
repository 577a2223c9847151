#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/text_style.h"

struct SDL_Surface;

namespace platform {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct RenderedText {
    // SDL_PIXELFORMAT_ARGB8888, white everywhere with the glyph coverage in alpha, so the
    // caller tints it and filtering never darkens the edges. Null when nothing is drawn.
    SurfacePtr fill;
    // The stroke around the glyphs, the same size as `fill` and aligned with it; drawn under
    // the fill. Null when style.outline == 0 or nothing is drawn.
    SurfacePtr outline;
    int width = 0;
    int height = 0;
    int baseline = 0;  // of the first line, from the top
    int lineCount = 0;
    int missingGlyphs = 0;  // code points that no font could draw; they are left out
};

// Sets text in the game's ten languages with the fonts fontconfig finds: each line is cut into
// runs that one face can draw (falling back face by face, never to a missing-glyph box),
// shaped by HarfBuzz through SDL_ttf and composited on a common baseline. Nothing is cached
// but the opened fonts; caching textures is the caller's job. Main thread only.
class TextRenderer {
public:
    TextRenderer();  // logs a warning for each script it finds no font for
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    bool Ready() const;  // at least one usable font
    RenderedText Render(std::string_view utf8, const TextStyle& style);
    // The width and height Render would give, without drawing.
    std::pair<int, int> Measure(std::string_view utf8, const TextStyle& style);
    // The lines after '\n' and wrapping, without the spaces swallowed at a wrap.
    std::vector<std::string> BreakLines(std::string_view utf8, const TextStyle& style);
    int CountMissingGlyphs(std::string_view utf8, const TextStyle& style);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
