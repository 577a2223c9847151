#pragma once
#include <cstdlib>

namespace fuzzing {

// A failed property aborts, so libFuzzer keeps the input that broke it.
inline void Check(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace fuzzing
