#pragma once

#include <cstdint>

namespace platform {

// Blends ARGB8888 rows with per-pixel alpha onto ARGB8888 rows, eight pixels at a time, by
// the same arithmetic as SDL's blitter (within a level of it): several times faster than
// SDL's software renderer for the large translucent pictures a frame is made of. Only where
// the processor has AVX2; Available() says whether it can be used.
class FastBlend {
public:
    static bool Available();
    // `width` x `height` pixels; pitches in pixels.
    static void Blend(const std::uint32_t* source, int sourcePitch, std::uint32_t* target,
                      int targetPitch, int width, int height);
};

}  // namespace platform
