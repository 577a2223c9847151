#pragma once

namespace InGame {

// The round's entry points and state for the automation driver: starting a round from any
// screen, answering the time-up offer, and the `play` key of the state dump.
class RoundAutomation {
public:
    // Idempotent; registering again replaces the earlier entries.
    static void Register();
    // Builds the round's screen on first use and switches the lobby over to it.
    static void ShowRoundScreen();
    // End-of-round callbacks of rounds started through the driver.
    static int RoundEnds() { return _roundEnds; }

private:
    static inline int _roundEnds = 0;
};

}  // namespace InGame
