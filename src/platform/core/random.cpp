#include "platform/core/random.h"

namespace platform {

std::mt19937& Random::Engine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

void Random::InitState(std::uint32_t seed) {
    Engine().seed(seed);
}

int Random::Range(int min, int max) {
    if (max <= min)
        return min;
    return std::uniform_int_distribution<int>(min, max - 1)(Engine());
}

float Random::Range(float min, float max) {
    if (max <= min)
        return min;
    // Draw on a fine integer grid so that max itself can come out.
    constexpr std::uint32_t steps = 1u << 24;
    std::uint32_t k = std::uniform_int_distribution<std::uint32_t>(0, steps)(Engine());
    return min + (max - min) * (static_cast<float>(k) / steps);
}

float Random::Value() {
    return Range(0.0f, 1.0f);
}

}  // namespace platform
