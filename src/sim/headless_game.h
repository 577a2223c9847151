#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "sim/finger.h"

namespace platform {
class Application;
class GameObject;
}  // namespace platform

namespace Sim {

// The whole game on a data folder of its own, headless: no drawing, no sound device, no cloud,
// simulated frames of 1/60 s as fast as the machine runs them. Every frame is checked against
// the round's invariants once the round's screen exists; the breaks are collected until taken.
class HeadlessGame {
public:
    static constexpr double FRAME = 1.0 / 60.0;

    // `videos`: the ads are on and every video is watched to its reward at once; otherwise
    // they are off, and the screens offer none.
    HeadlessGame(std::string dataDir, bool videos);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Starts the program at `now` and waits for the title; false when it never came.
    bool Launch(platform::LocalTime now);
    // Ends the program, keeping its data folder, as a player closes the game.
    void Close();

    void Step();
    // Frames until `done` holds; false when `seconds` of frames passed first.
    bool StepUntil(const std::function<bool()>& done, double seconds);
    // The same, looking every tenth of a second as a player would, for what costs a look.
    bool LookUntil(const std::function<bool()>& done, double seconds);
    void StepSeconds(double seconds);
    // Taps the object once a finger could reach it, looking every tenth of a second as a
    // player would, and closing an interstitial that covers it; false when it could not be
    // reached within `seconds`.
    bool TapWhenReachable(const std::function<platform::GameObject*()>& target, double seconds);

    Finger& finger() { return *finger_; }
    long long frames() const { return frames_; }
    // The breaks seen since the last call, each with the frame it first showed.
    std::vector<std::string> TakeBroken();

private:
    void CheckRound();

    std::string dataDir_;
    bool videos_ = false;
    std::unique_ptr<platform::Application> app_;
    std::unique_ptr<Finger> finger_;
    long long frames_ = 0;
    std::vector<std::string> broken_;
};

}  // namespace Sim
