#pragma once

#include "platform/core/entry_point.h"
#include "platform/core/vector3.h"

// The coin counter's static entry points for the player record and the round, which sit
// below the lobby's screens. The counter binds them when it wakes; without a counter they do
// nothing, as its own entry points do then.
namespace MetaGame::TopHudEntry {

// TopHud::Refresh(skipIncreaseFx): after any coin change.
inline platform::EntryPoint<void(bool)> Refresh;
// TopHud::Show(time): shown, and hidden again after `time` seconds when above zero.
inline platform::EntryPoint<void(float)> Show;
// TopHud::ShowCoinGetFx(startPos, cnt): coins fly from a world position into the counter.
inline platform::EntryPoint<void(platform::Vector3, int)> ShowCoinGetFx;

}  // namespace MetaGame::TopHudEntry
