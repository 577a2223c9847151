#pragma once

namespace MetaGame {

// The bread screens' entry points for the automation driver: the bread screen and the
// collection, opened as the lobby opens them.
class BreadAutomation {
public:
    // Idempotent; registering again replaces the earlier entries.
    static void Register();
};

}  // namespace MetaGame
