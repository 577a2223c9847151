#pragma once

#include <cstdint>
#include <random>

namespace platform {

// The engine's random generator. Seedable, so a seeded run draws the same numbers.
class Random {
public:
    static void InitState(std::uint32_t seed);
    // From min to max - 1; min when the range is empty.
    static int Range(int min, int max);
    // From min to max, both included.
    static float Range(float min, float max);
    // From 0 to 1, both included.
    static float Value();

private:
    static std::mt19937& Engine();
};

}  // namespace platform
