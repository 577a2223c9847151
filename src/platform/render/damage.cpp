/*
 * Collects the changed areas of one output as rectangles that neither overlap nor touch. Each area
 * is clipped, merged with its neighbours and then measured against the limits on count and
 * coverage, which can replace the list by one bounding box or by the whole output. Once everything
 * is marked, no method goes back, and later areas are ignored.
 */
#include "platform/render/damage.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

PixelRect Intersection(PixelRect a, PixelRect b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width);
    const int y1 = std::min(a.y + a.height, b.y + b.height);
    return x1 > x0 && y1 > y0 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
}

PixelRect Union(PixelRect a, PixelRect b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width);
    const int y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Shared edges and corners count, unlike in Intersection: x 0 to 10 and x 10 to 15 in the same
// rows become one rectangle 15 wide.
bool Touch(PixelRect a, PixelRect b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height &&
           b.y <= a.y + a.height;
}

// Far beyond any output: a wild or undefined coordinate is clamped to it before converting.
constexpr float FAR = 1 << 24;

// The pixel edge at or beyond `v`, below it or (`up`) above it.
int Edge(float v, bool up) {
    // clamp would pass NaN through, and converting that to int is undefined. An unknown edge goes
    // to the far side instead, so the area grows rather than vanishes.
    if (std::isnan(v))
        return static_cast<int>(up ? FAR : -FAR);
    const float clamped = std::clamp(v, -FAR, FAR);
    return static_cast<int>(up ? std::ceil(clamped) : std::floor(clamped));
}

long long Area(PixelRect r) {
    return static_cast<long long>(r.width) * r.height;
}

}  // namespace

void Damage::Add(PixelRect area) {
    if (everything_)
        return;
    const PixelRect clipped = Intersection(area, output_);
    // Intersection returns an empty rectangle if either dimension is empty, so testing the width
    // is enough.
    if (clipped.width <= 0)
        return;
    rects_.push_back(clipped);
    MergeTouching();
    // The ninth separate rectangle collapses the list into one box around them all, which may
    // include unchanged pixels.
    if (rects_.size() > MAX_RECTS) {
        PixelRect all = rects_.front();
        for (const PixelRect& r : rects_)
            all = Union(all, r);
        rects_.assign(1, all);
    }
    if (CoversMostOfTheOutput())
        AddEverything();
}

void Damage::AddAround(float x0, float y0, float x1, float y1,
                       const std::optional<PixelRect>& clip) {
    constexpr int MARGIN = 2;
    // Rounded outwards before the margin: 10.3 to 20.2 becomes 10 to 21, then 8 to 23.
    const int left = Edge(x0, false) - MARGIN, top = Edge(y0, false) - MARGIN;
    const int right = Edge(x1, true) + MARGIN, bottom = Edge(y1, true) + MARGIN;
    const PixelRect around{left, top, right - left, bottom - top};
    Add(clip ? Intersection(around, *clip) : around);
}

void Damage::AddEverything() {
    everything_ = true;
    rects_.clear();
}

const std::vector<PixelRect>& Damage::rects() const {
    if (!everything_)
        return rects_;
    whole_.assign(1, output_);
    return whole_;
}

// A merged rectangle may reach others it did not touch before, so merge until none touch.
void Damage::MergeTouching() {
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects_.size() && !merged; ++i) {
            for (size_t j = i + 1; j < rects_.size() && !merged; ++j) {
                if (!Touch(rects_[i], rects_[j]))
                    continue;
                rects_[i] = Union(rects_[i], rects_[j]);
                rects_.erase(rects_.begin() + static_cast<long>(j));
                // The erase has shifted the later indexes, so both loops stop and the scan starts
                // again.
                merged = true;
            }
        }
    }
}

bool Damage::CoversMostOfTheOutput() const {
    long long covered = 0;
    for (const PixelRect& r : rects_)
        covered += Area(r);
    // Merged rectangles do not overlap, so the sum counts no pixel twice. For 480x800 the limit is
    // 230400 of 384000 pixels.
    return static_cast<double>(covered) > MOST_OF_THE_OUTPUT * static_cast<double>(Area(output_));
}

}  // namespace platform
