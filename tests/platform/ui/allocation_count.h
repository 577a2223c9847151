#pragma once

#include <cstdint>

namespace platform::ui_test {

// Calls of the global operator new (and new[]) since the program started, on any thread.
std::uint64_t AllocationCount();

}  // namespace platform::ui_test
