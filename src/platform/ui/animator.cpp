/*
 * Advances the current clip and writes its sampled values to the animated objects. Play resets the
 * clock and Update moves it; both then call ApplyFrame, which samples the tracks at that shared
 * time. States are looked up by name at each use, so a clip replaced during playback shows from
 * the next frame.
 */
#include "platform/ui/animator.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/canvas_group.h"

namespace platform {

float Animator::Clip::length() const {
    float length = 0.0f;
    for (const Track& track : tracks) {
        // Reads only the last key, so it relies on the keys being in time order. A clip without
        // keys has length 0.
        if (!track.keys.empty())
            length = std::max(length, track.keys.back().time);
    }
    return length;
}

void Animator::AddState(std::string name, Clip clip) {
    // Replacing in place keeps names unique, so Find has one match at most.
    for (State& state : states_) {
        if (state.name == name) {
            state.clip = std::move(clip);
            return;
        }
    }
    states_.push_back({std::move(name), std::move(clip)});
}

bool Animator::HasState(std::string_view name) const {
    return Find(name) != nullptr;
}

const Animator::State* Animator::Find(std::string_view name) const {
    for (const State& state : states_) {
        if (state.name == name)
            return &state;
    }
    return nullptr;
}

void Animator::Play(std::string_view state) {
    if (Find(state) == nullptr) {
        Log::Warning(fmt::format("Animator of '{}' has no state '{}'", gameObject().path(), state));
        // current_ and time_ keep their old values here; only playback ends.
        Stop();
        return;
    }
    current_.assign(state);
    time_ = 0.0f;
    playing_ = true;
    // Shown at once, so the first frame drawn after Play is the clip's first frame.
    ApplyFrame();
}

void Animator::Stop() {
    playing_ = false;
}

void Animator::Update(float deltaTime) {
    if (!playing_)
        return;
    const State* state = Find(current_);
    if (state == nullptr) {
        playing_ = false;
        return;
    }
    float length = state->clip.length();
    // Clamping makes the last frame land on the final keys: at 0.29 of a 0.3 second clip, a step
    // of 0.02 gives 0.3, not 0.31. A clip of length 0 ends on its first Update.
    time_ = std::min(time_ + deltaTime, length);
    ApplyFrame();
    if (time_ >= length)
        playing_ = false;
}

void Animator::ApplyFrame() const {
    const State* state = Find(current_);
    if (state == nullptr)
        return;
    for (const Track& track : state->clip.tracks) {
        if (track.keys.empty())
            continue;
        // The path is resolved every frame, so a child added or removed during playback is picked
        // up.
        GameObject* target =
            track.path.empty() ? &gameObject() : gameObject().FindChild(track.path);
        if (target == nullptr)
            continue;
        float value = Sample(track, time_);
        switch (track.property) {
            case Property::Scale:
                target->transform().SetLocalScale(value);
                break;
            case Property::Alpha:
                if (auto* group = target->GetComponent<CanvasGroup>())
                    group->SetAlpha(value);
                break;
        }
    }
}

float Animator::Sample(const Track& track, float time) {
    const std::vector<Key>& keys = track.keys;
    if (keys.empty())
        return 0.0f;
    if (time <= keys.front().time)
        return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& from = keys[i - 1];
        const Key& to = keys[i];
        // Passing keys whose time equals `time` lets the later of two keys at the same time win,
        // which makes a jump in value. Only at the first key's time does the first key win.
        if (time >= to.time)
            continue;
        float span = to.time - from.time;
        float t = span > 0.0f ? (time - from.time) / span : 1.0f;
        // From 1 at 0 s to 2 at 0.4 s with EaseIn, time 0.2 gives t = 0.5, shaped to 0.25, so the
        // value is 1.25.
        return from.value + (to.value - from.value) * Shape(to.ease, t);
    }
    return keys.back().value;
}

float Animator::Shape(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::EaseIn:
            return t * t;
        case Ease::EaseOut:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::EaseInOut:
            // The two halves meet at 0.5; t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    }
    return t;
}

}  // namespace platform
