/*
 * Holds the code that clears the static play record, for a new round or as a whole, and that finds
 * a bread type's counter by number.
 */
#include "ingame/play_data.h"

#include "platform/core/reset_registry.h"

namespace InGame {
namespace {

// The whole record as a fresh process has it; Reset() is the round's own and keeps the flags.
[[maybe_unused]] const bool registered =
    platform::ResetRegistry::Add(platform::ResetRegistry::Stage::Game, "PlayData", [] {
        // Reset() covers the round's counters; the fields below outlive a round, so they are
        // cleared only here.
        PlayData::Reset();
        PlayData::IsPlaying = false;
        PlayData::IsPause = false;
        PlayData::currentLevel = 0;
        PlayData::getCash = 0;
    });

}  // namespace

void PlayData::Reset() {
    collectCount_1 = collectCount_2 = collectCount_3 = collectCount_4 = 0;
    collectCount_5 = collectCount_6 = collectCount_7 = collectCount_8 = 0;
    playtime = 0.0f;
    score = 0;
    combo = 0;
    max_combo = 0;
    itemCount_1 = itemCount_2 = itemCount_3 = 0;
}

// Types run from 1 to 8; 0 or 9 gives null, so check before use. The pointer leads to the live
// counter, and writing through it changes the record.
std::int32_t* PlayData::CollectCount(int breadType) {
    switch (breadType) {
        case 1:
            return &collectCount_1;
        case 2:
            return &collectCount_2;
        case 3:
            return &collectCount_3;
        case 4:
            return &collectCount_4;
        case 5:
            return &collectCount_5;
        case 6:
            return &collectCount_6;
        case 7:
            return &collectCount_7;
        case 8:
            return &collectCount_8;
        default:
            return nullptr;
    }
}

}  // namespace InGame
