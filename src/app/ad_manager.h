#pragma once

#include <functional>

namespace App {

// The advertising SDK's side of the shell. FIXME: the house-ads provider fills this in; until
// then no rewarded video ever loads, so every offer that needs one stays hidden.
class AdManager {
public:
    // A rewarded video has finished loading and not been shown since.
    static bool IsLoadedRewardBasedVideo() { return _isLoadedRewardBasedVideo; }
    // The ads service's report on its rewarded video: loaded, or shown or failed. Until the
    // service lands only tests make it, to see the offers that wait for a video.
    static void SetLoadedRewardBasedVideo(bool loaded);
    // Shows the loaded video: the callback hears true when it was watched to the end, false
    // when none was loaded. The stand-in plays a loaded video to its end at once.
    static void ShowRewardBasedVideo(const std::function<void(bool)>& callback);

private:
    static inline bool _isLoadedRewardBasedVideo = false;
};

}  // namespace App
