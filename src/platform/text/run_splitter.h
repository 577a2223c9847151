#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/font_library.h"

namespace platform {

// A piece of one line that a single face draws and HarfBuzz shapes as one script.
struct TextRun {
    std::string text;
    FontLibrary::FaceId face = -1;
    char script[5] = "Zyyy";  // ISO 15924, as TTF_SetFontScriptName takes it
};

struct RunSplit {
    std::vector<TextRun> runs;
    int missing = 0;  // code points no face has; they are left out of every run
};

// Cuts `line` (no '\n') into runs, each drawn by the first face of `chain` that has its
// characters. Spaces, digits and punctuation stay with a neighbour's face where that face has
// them. Faces fontconfig finds for stray characters are appended to `chain`.
RunSplit SplitRuns(std::string_view line, std::vector<FontLibrary::FaceId>& chain, bool bold,
                   FontLibrary& fonts);

}  // namespace platform
