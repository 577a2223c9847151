#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/render/pixel_rect.h"

namespace platform {

// Where a frame differs from the one on screen, as a few rectangles of the output, so a
// window that keeps its pixels between frames is sent only those. Rectangles that touch are
// merged; past a handful, or once they cover most of the output, it is all of the output.
class Damage {
public:
    explicit Damage(PixelRect output) : output_(output) {}

    // Clipped to the output; an empty area adds nothing.
    void Add(PixelRect area);
    // What a mesh with these bounds can touch: two pixels more on each side (filtering and
    // the rounding of scaled copies reach one), within the clip it is drawn in.
    void AddAround(float x0, float y0, float x1, float y1, const std::optional<PixelRect>& clip);
    void AddEverything();

    bool everything() const { return everything_; }
    bool empty() const { return !everything_ && rects_.empty(); }
    // All of the output when everything changed.
    const std::vector<PixelRect>& rects() const;

private:
    static constexpr size_t MAX_RECTS = 8;
    // Of the output's area, as a fraction: beyond it one rectangle is sent instead.
    static constexpr double MOST_OF_THE_OUTPUT = 0.6;

    void MergeTouching();
    bool CoversMostOfTheOutput() const;

    PixelRect output_;
    std::vector<PixelRect> rects_;
    bool everything_ = false;
    mutable std::vector<PixelRect> whole_;
};

}  // namespace platform
