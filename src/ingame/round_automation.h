#pragma once

namespace InGame {

// The round's entry points and state for the automation driver: answering the time-up
// offer, starting a round on a screen that is already shown, and the `play` key of the dump.
class RoundAutomation {
public:
    // Idempotent; registering again replaces the earlier entries.
    static void Register();
    // Starts a round on the round's screen, ending into a count instead of the lobby. False
    // when the round's screen has not been built.
    static bool PlayFromScript();
    // End-of-round callbacks of rounds started through the driver.
    static int RoundEnds() { return _roundEnds; }
    static void ResetStatics() { _roundEnds = 0; }

private:
    static inline int _roundEnds = 0;
};

}  // namespace InGame
