#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace platform {

// Plays short clips on a UI subtree: named states, each a set of keyframe tracks over the
// uniform scale of an object and the alpha of its CanvasGroup. Play starts a state from its
// first frame and shows that frame at once; Update advances it on scaled frame time, and at
// the end the last frame stays. Tracks that name a missing object or a missing CanvasGroup
// are skipped.
class Animator : public Component {
public:
    enum class Ease : std::uint8_t { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3 };
    enum class Property : std::uint8_t { Scale = 0, Alpha = 1 };

    // The value at `time`; `ease` shapes the way from the previous key to this one.
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
        Ease ease = Ease::Linear;
    };
    struct Track {
        Property property = Property::Scale;
        // The animated object, relative to the animator's: "" is the object itself, "Card"
        // a child, "Card/Icon" a grandchild.
        std::string path;
        // In time order. Before the first key the first value holds, after the last the last.
        std::vector<Key> keys;
    };
    struct Clip {
        std::vector<Track> tracks;
        // The time of the latest key of any track.
        float length() const;
    };

    // Adds state `name`, or replaces its clip.
    void AddState(std::string name, Clip clip);
    bool HasState(std::string_view name) const;
    // Starts `state` from its beginning, also when it is already playing. An unknown state
    // logs a warning and stops the animator.
    void Play(std::string_view state);
    // Freezes the current frame; the state stays current.
    void Stop();
    // The state last played; empty before the first Play.
    const std::string& currentState() const { return current_; }
    bool isPlaying() const { return playing_; }
    // Seconds into the current state.
    float stateTime() const { return time_; }

    // A track's value at `time`.
    static float Sample(const Track& track, float time);
    // `t` in 0..1 shaped by `ease`, from 0 to 1.
    static float Shape(Ease ease, float t);

protected:
    void Update(float deltaTime) override;

private:
    struct State {
        std::string name;
        Clip clip;
    };

    const State* Find(std::string_view name) const;
    void ApplyFrame() const;

    std::vector<State> states_;
    std::string current_;
    float time_ = 0.0f;
    bool playing_ = false;
};

}  // namespace platform
