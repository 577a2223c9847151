/*
 * Hashes every field that equality compares, so equal styles get equal hashes.
 */
#include "platform/text/text_style.h"

namespace platform {

namespace {

void Mix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

std::size_t TextStyleHash::operator()(const TextStyle& style) const {
    std::size_t seed = std::hash<std::string>{}(style.language);
    Mix(seed, std::hash<float>{}(style.pixelSize));
    Mix(seed, std::hash<float>{}(style.lineSpacing));
    Mix(seed, std::hash<int>{}(style.wrapWidth));
    Mix(seed, std::hash<int>{}(style.outline));
    // Doubling align leaves the low bit free for bold: Right and bold give 2 * 2 + 1 = 5.
    Mix(seed, static_cast<std::size_t>(style.align) * 2 + (style.bold ? 1 : 0));
    return seed;
}

}  // namespace platform
