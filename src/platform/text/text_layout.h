#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/font_library.h"
#include "platform/text/line_breaker.h"
#include "platform/text/run_splitter.h"
#include "platform/text/text_style.h"

namespace platform {

// One run placed in the block: where the top-left of its fill surface goes.
struct PlacedRun {
    TTF_Font* fill = nullptr;
    TTF_Font* outline = nullptr;  // null without an outline
    std::string text;
    char script[5] = "Zyyy";
    int x = 0;
    int y = 0;
};

struct TextLayout {
    std::vector<PlacedRun> runs;
    int width = 0;
    int height = 0;
    int outline = 0;
    int baseline = 0;
    int lineCount = 0;
    int missing = 0;
};

// Decides where every run of a string goes. Measuring, breaking and drawing all come from
// here, so they agree to the pixel. Main thread only.
class TextLayouter {
public:
    bool Ready() const { return fonts_.Ready(); }
    TextLayout Lay(std::string_view utf8, const TextStyle& style);
    std::vector<std::string> Lines(std::string_view utf8, const TextStyle& style);
    int CountMissing(std::string_view utf8, const TextStyle& style);

private:
    struct Setting {
        int pixelSize = 24;
        int outline = 0;
        int maxLineWidth = 0;  // 0 = no wrapping
        bool bold = false;
        std::string language;
        std::vector<FontLibrary::FaceId> chain;
    };
    struct MeasuredRun {
        TTF_Font* font = nullptr;
        TextRun run;
        int width = 0;
    };

    Setting Resolve(const TextStyle& style);
    std::vector<MeasuredRun> MeasureLine(std::string_view line, Setting& setting, int* missing);
    int LineWidth(std::string_view line, Setting& setting);
    std::vector<std::string> Break(std::string_view clean, Setting& setting);

    FontLibrary fonts_;
    LineBreaker breaker_;
};

}  // namespace platform
