#pragma once

#include <string>

#include "app/app_common.h"
#include "app/game_analytics.h"
#include "platform/core/routine.h"
#include "static_data/reward_type.h"

namespace App {

// The game's root: fills the shell's hooks with the game's screens and runs the start-up. Its
// analytics events come from GameAnalytics, where the screens below it reach them.
class Morvale : public AppCommon, public GameAnalytics {
public:
    using RewardType = ::RewardType;

    // The database root URL; ends with "/" because paths are appended to it directly.
    static inline std::string CLOUD_URL;

    static Morvale* instance() { return dynamic_cast<Morvale*>(AppCommon::instance()); }

    void Init() override;
    bool IsIngamePlaying() override;
    void ShowIngamePause() override;
    bool IsSupportLoadingQuit() override { return true; }
    void ShowAdBanner() override;
    void ShowLoading() override;
    void HideLoading() override;
    void RefreshText() override;

    void OnDataLoaded(bool isSuccess);
    void SetLocalNotification();
    // True once the start-up routine has shown the title screen.
    bool startupFinished() const { return startupFinished_; }

private:
    // A desktop player's --language, over the Korean that every start writes.
    void ApplyLanguageFlag();
    platform::Routine Co_InitProcess();
    platform::Routine Co_InitializeCloud();
    platform::Routine Co_InitializeAds();

    bool startupFinished_ = false;
};

}  // namespace App
