#pragma once

namespace Rankings {

// The ranking's state dump key and its entry points for the automation driver.
class RankingAutomation {
public:
    // Idempotent; registering again replaces the earlier entries.
    static void Register();
};

}  // namespace Rankings
