#pragma once

namespace platform {

// What one frame drew: calls SDL accepted, draws that needed none (folded into the clear,
// or repeating the clear colour) and calls SDL refused (a freed texture, say). A frame that
// repeats the one on screen is not drawn at all.
struct DrawStats {
    int draws = 0;
    int elided = 0;
    int failures = 0;
    bool repeated = false;
};

}  // namespace platform
