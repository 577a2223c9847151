/*
 * Turns styled text into runs with pixel positions, or just into its lines or a count of missing
 * characters. Each public path starts with Resolve, which trims the font cache and fixes size,
 * outline, wrap width and face chain. Breaking and placing both measure through MeasureLine, so a
 * line is placed by the same measure that wrapped it. Because the next Resolve may close stroked
 * fonts, the outline pointers in a layout should be used before another text is laid out or
 * measured.
 */
#include "platform/text/text_layout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/text/text_utf8.h"

namespace platform {

namespace {

constexpr int kMaxPixelSize = 1024;
constexpr int kMaxOutline = 64;

int RoundPixelSize(float pixelSize) {
    // Written as a negated test because NaN fails every comparison. 0.4 gives 1, 15.5 gives 16 and
    // 5000 gives 1024.
    if (!(pixelSize >= 1.0f)) {
        return 1;  // also NaN
    }
    return static_cast<int>(std::lround(std::min(pixelSize, static_cast<float>(kMaxPixelSize))));
}

int LinePitch(int lineSkip, float lineSpacing) {
    if (!std::isfinite(lineSpacing)) {
        lineSpacing = 1.0f;
    }
    // A skip of 20 at spacing 1.25 gives 25. Negative spacing becomes 0, which puts all lines on
    // one baseline.
    return static_cast<int>(std::lround(lineSkip * std::clamp(lineSpacing, 0.0f, 100.0f)));
}

int AlignOffset(TextAlign align, int blockWidth, int lineWidth) {
    switch (align) {
        case TextAlign::Center:
            return (blockWidth - lineWidth) / 2;
        case TextAlign::Right:
            return blockWidth - lineWidth;
        case TextAlign::Left:
            break;
    }
    return 0;
}

}  // namespace

TextLayouter::Setting TextLayouter::Resolve(const TextStyle& style) {
    // Comes before any font is fetched, since trimming can close instances that are already handed
    // out.
    fonts_.TrimCache();
    Setting setting;
    setting.pixelSize = RoundPixelSize(style.pixelSize);
    setting.outline = std::clamp(style.outline, 0, kMaxOutline);
    // A wrap width of 200 with outline 3 leaves 194 for text. The floor of 1 matters because Break
    // takes 0 as "do not wrap".
    if (style.wrapWidth > 0) {
        // The outline widens the block on both sides, and the block must fit the wrap width.
        setting.maxLineWidth = std::max(1, style.wrapWidth - 2 * setting.outline);
    }
    setting.bold = style.bold;
    setting.language = style.language;
    setting.chain = fonts_.Chain(style.language, style.bold);
    return setting;
}

std::vector<TextLayouter::MeasuredRun> TextLayouter::MeasureLine(std::string_view line,
                                                                 Setting& setting, int* missing) {
    RunSplit split = SplitRuns(line, setting.chain, setting.bold, fonts_);
    if (missing != nullptr) {
        *missing += split.missing;
    }
    std::vector<MeasuredRun> measured;
    measured.reserve(split.runs.size());
    for (TextRun& run : split.runs) {
        // Measured without the stroke, which Lay adds once around the whole block.
        TTF_Font* font = fonts_.Font(run.face, setting.pixelSize, 0);
        if (font == nullptr) {
            continue;
        }
        int width = 0;
        int height = 0;
        // The script is a setting of the shared font instance, and another run may have left a
        // different one, so it is set before every measurement.
        TTF_SetFontScriptName(font, run.script);
        if (TTF_SizeUTF8(font, run.text.c_str(), &width, &height) != 0) {
            continue;
        }
        measured.push_back(MeasuredRun{font, std::move(run), width});
    }
    return measured;
}

int TextLayouter::LineWidth(std::string_view line, Setting& setting) {
    int width = 0;
    for (const MeasuredRun& run : MeasureLine(line, setting, nullptr)) {
        width += run.width;
    }
    return width;
}

// The setting goes by reference so that fallback faces found while measuring stay in the chain for
// the lines that follow.
std::vector<std::string> TextLayouter::Break(std::string_view clean, Setting& setting) {
    return breaker_.Break(clean, setting.language, setting.maxLineWidth,
                          [&](std::string_view line) { return LineWidth(line, setting); });
}

std::vector<std::string> TextLayouter::Lines(std::string_view utf8, const TextStyle& style) {
    Setting setting = Resolve(style);
    return Break(SanitizeText(utf8), setting);
}

int TextLayouter::CountMissing(std::string_view utf8, const TextStyle& style) {
    Setting setting = Resolve(style);
    const std::string clean = SanitizeText(utf8);
    int missing = 0;
    std::size_t start = 0;
    // After the last line start becomes size + 1, which ends the loop; <= lets an empty last line
    // through. Lines need no wrapping here, since wrapping does not change which characters have a
    // face.
    while (start <= clean.size()) {
        std::size_t end = clean.find('\n', start);
        if (end == std::string::npos) {
            end = clean.size();
        }
        missing += SplitRuns(std::string_view(clean).substr(start, end - start), setting.chain,
                             setting.bold, fonts_)
                       .missing;
        start = end + 1;
    }
    return missing;
}

TextLayout TextLayouter::Lay(std::string_view utf8, const TextStyle& style) {
    TextLayout layout;
    Setting setting = Resolve(style);
    TTF_Font* primary = nullptr;
    // The first face that opens sets the line pitch, and the ascent and descent when no run
    // supplies them.
    for (FontLibrary::FaceId face : setting.chain) {
        if ((primary = fonts_.Font(face, setting.pixelSize, 0)) != nullptr) {
            break;
        }
    }
    if (primary == nullptr) {
        layout.missing = CountMissing(utf8, style);  // every character, with no font at all
        return layout;
    }
    const std::vector<std::string> lines = Break(SanitizeText(utf8), setting);
    if (lines.empty()) {
        return layout;
    }

    // All lines are measured before any is placed: alignment needs the widest line, and the first
    // baseline the largest ascent.
    std::vector<std::vector<MeasuredRun>> lineRuns;
    std::vector<int> lineWidths;
    int ascent = 0;
    int descent = 0;
    for (const std::string& line : lines) {
        lineRuns.push_back(MeasureLine(line, setting, &layout.missing));
        int width = 0;
        for (const MeasuredRun& run : lineRuns.back()) {
            width += run.width;
            ascent = std::max(ascent, TTF_FontAscent(run.font));
            // Height minus ascent gives the descent as a positive number, ready to add to the
            // block height.
            descent = std::max(descent, TTF_FontHeight(run.font) - TTF_FontAscent(run.font));
        }
        lineWidths.push_back(width);
        layout.width = std::max(layout.width, width);
    }
    // No run was measured, as with blank lines, so the primary face gives them their height.
    if (ascent == 0 && descent == 0) {
        ascent = TTF_FontAscent(primary);
        descent = TTF_FontHeight(primary) - ascent;
    }

    const int outline = setting.outline;
    // Taken from the primary face alone, so lines stay evenly spaced even where a fallback face is
    // taller.
    const int pitch = LinePitch(TTF_FontLineSkip(primary), style.lineSpacing);
    const int lineCount = static_cast<int>(lines.size());
    layout.outline = outline;
    layout.lineCount = lineCount;
    layout.baseline = outline + ascent;
    // Ascent 20, descent 5, pitch 30, three lines and outline 2 give 20 + 60 + 5 + 4 = 89, with
    // the first baseline at 22.
    layout.height = std::max(0, ascent + (lineCount - 1) * pitch + descent) + 2 * outline;
    // Alignment works on the width without outline; the outline is added to each x separately.
    const int blockWidth = layout.width;
    layout.width = blockWidth == 0 ? 0 : blockWidth + 2 * outline;

    for (int i = 0; i < lineCount; ++i) {
        int x = outline + AlignOffset(style.align, blockWidth, lineWidths[i]);
        const int baseline = layout.baseline + i * pitch;
        for (MeasuredRun& run : lineRuns[i]) {
            PlacedRun placed;
            placed.fill = run.font;
            if (outline > 0) {
                placed.outline = fonts_.Font(run.run.face, setting.pixelSize, outline);
            }
            placed.text = std::move(run.run.text);
            std::copy(std::begin(run.run.script), std::end(run.run.script), placed.script);
            placed.x = x;
            // SDL_ttf draws a run with its baseline one font ascent below the top, so subtracting
            // the run's own ascent puts different faces on one baseline. With the baseline at 22
            // and ascent 15, y is 7.
            placed.y = baseline - TTF_FontAscent(run.font);
            layout.runs.push_back(std::move(placed));
            x += run.width;
        }
    }
    return layout;
}

}  // namespace platform
