#pragma once

namespace MetaGame {

// The result screen's entry point for the automation driver: opening it for the round that
// has just ended, the way the lobby opens it.
class StageClearAutomation {
public:
    // Idempotent; registering again replaces the earlier entry.
    static void Register();
};

}  // namespace MetaGame
