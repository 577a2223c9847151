#pragma once

namespace App {

// The advertising SDK's side of the shell. FIXME: the house-ads provider fills this in; until
// then no rewarded video ever loads, so every offer that needs one stays hidden.
class AdManager {
public:
    // A rewarded video has finished loading and not been shown since.
    static bool IsLoadedRewardBasedVideo() { return _isLoadedRewardBasedVideo; }

private:
    static inline bool _isLoadedRewardBasedVideo = false;
};

}  // namespace App
