/*
 * Keeps the input a frame can poll. BeginFrame empties the presses and events of the last frame
 * but leaves held keys, which stay until ReleaseKey or Reset.
 */
#include "platform/core/input.h"

#include "platform/core/reset_registry.h"

namespace platform {
namespace {

[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Platform, "Input", &Input::Reset);

}  // namespace

void Input::BeginFrame() {
    downThisFrame_.clear();
    pointerEvents_.clear();
    wheelEvents_.clear();
}

void Input::PressKey(Key key) {
    // A repeated press of a key still held is not a new one, so GetKeyDown stays false for it.
    if (!held_.contains(key))
        downThisFrame_.insert(key);
    held_.insert(key);
}

void Input::ReleaseKey(Key key) {
    held_.erase(key);
}

void Input::Reset() {
    downThisFrame_.clear();
    held_.clear();
    pointerEvents_.clear();
    wheelEvents_.clear();
}

}  // namespace platform
