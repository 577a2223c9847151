/*
 * Blends rows of 32-bit pixels, alpha in the top byte, over a target in place. Blend asks
 * Available once per call and then uses either the AVX2 row routine, eight pixels at a time, or
 * the plain per-pixel loop. Both give the same bytes, so a change to the rounding in one has to be
 * made in the other.
 */
#include "platform/render/fast_blend.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MORVALE_FAST_BLEND 1
#endif

namespace platform {
namespace {

// One pixel as SDL blends it: colours d + (s - d) * a / 256, alpha a + da * (255 - a) / 256.
std::uint32_t BlendPixel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t alpha = s >> 24;
    // The two early returns affect the result, not only the speed: at alpha 255 the formula would
    // turn 255 over 0 into 254, and at alpha 0 it would lower a target alpha of 255 to 254.
    if (alpha == 255)
        return s;
    if (alpha == 0)
        return d;
    std::uint32_t rb = d & 0xFF00FF, g = d & 0xFF00;
    // Red and blue share one word. A negative difference wraps, and the mask drops the stray bits:
    // 100 over 200 at alpha 128 gives 150.
    rb = (rb + (((s & 0xFF00FF) - rb) * alpha >> 8)) & 0xFF00FF;
    g = (g + (((s & 0xFF00) - g) * alpha >> 8)) & 0xFF00;
    const std::uint32_t da = alpha + ((d >> 24) * (alpha ^ 0xFF) >> 8);
    return rb | g | (da << 24);
}

#ifdef MORVALE_FAST_BLEND
// The target attribute allows AVX2 in this function alone, so it may be called only after
// Available has returned true.
__attribute__((target("avx2"))) void BlendRow(const std::uint32_t* s, std::uint32_t* d, int width) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i low = _mm256_set1_epi16(0xFF);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        const __m256i sa = _mm256_and_si256(sv, alphaBits);
        const __m256i opaque = _mm256_cmpeq_epi32(sa, alphaBits);
        if (_mm256_movemask_epi8(opaque) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), sv);
            continue;
        }
        if (_mm256_testz_si256(sv, alphaBits))
            continue;
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
        const __m256i a = _mm256_srli_epi32(sv, 24);
        // Copies alpha into both halves of the pixel; the unpacking below then gives each of its
        // four channels its own 16-bit copy.
        const __m256i a16 = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
        const __m256i aLo = _mm256_unpacklo_epi32(a16, a16), aHi = _mm256_unpackhi_epi32(a16, a16);
        const __m256i sLo = _mm256_unpacklo_epi8(sv, zero), sHi = _mm256_unpackhi_epi8(sv, zero);
        const __m256i dLo = _mm256_unpacklo_epi8(dv, zero), dHi = _mm256_unpackhi_epi8(dv, zero);
        const __m256i rLo = _mm256_add_epi16(
            dLo, _mm256_srai_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(sLo, dLo), aLo), 8));
        const __m256i rHi = _mm256_add_epi16(
            dHi, _mm256_srai_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(sHi, dHi), aHi), 8));
        // Products may overflow 16 bits, but their low byte stays right: 255 over 0 at alpha 200
        // gives -57, which masks to 199. Without the mask, packus would turn it into 0.
        __m256i r = _mm256_packus_epi16(_mm256_and_si256(rLo, low), _mm256_and_si256(rHi, low));
        const __m256i da = _mm256_add_epi32(
            a, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(dv, 24),
                                                    _mm256_xor_si256(a, _mm256_set1_epi32(0xFF))),
                                 8));
        r = _mm256_or_si256(_mm256_andnot_si256(alphaBits, r), _mm256_slli_epi32(da, 24));
        // Mixed groups put opaque and transparent pixels through the formula too, so these two
        // selections restore the exact source or target, as BlendPixel's early returns do.
        r = _mm256_blendv_epi8(r, sv, opaque);
        r = _mm256_blendv_epi8(r, dv, _mm256_cmpeq_epi32(sa, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), r);
    }
    // The remainder of the row: at width 19 the last three pixels.
    for (; x < width; ++x)
        d[x] = BlendPixel(s[x], d[x]);
}
#endif

}  // namespace

bool FastBlend::Available() {
#ifdef MORVALE_FAST_BLEND
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

// Pitches count pixels, not bytes, since they index 32-bit pointers.
void FastBlend::Blend(const std::uint32_t* source, int sourcePitch, std::uint32_t* target,
                      int targetPitch, int width, int height) {
#ifdef MORVALE_FAST_BLEND
    if (Available()) {
        for (int y = 0; y < height; ++y)
            BlendRow(source + static_cast<long>(y) * sourcePitch,
                     target + static_cast<long>(y) * targetPitch, width);
        return;
    }
#endif
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t& d = target[static_cast<long>(y) * targetPitch + x];
            d = BlendPixel(source[static_cast<long>(y) * sourcePitch + x], d);
        }
    }
}

}  // namespace platform
