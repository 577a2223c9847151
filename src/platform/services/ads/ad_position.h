#pragma once

namespace platform {

// The window edge a banner docks to.
enum class AdPosition { Top, Bottom };

}  // namespace platform
