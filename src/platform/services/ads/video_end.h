#pragma once

namespace platform {

// How a shown rewarded video ends when a script decides instead of the player: watched to the
// end (rewarded, then closed at once), closed halfway (no reward), or — only for tests of the
// callers' time-outs — played out without reporting anything at all.
enum class VideoEnd { Watched, ClosedEarly, Silent };

}  // namespace platform
