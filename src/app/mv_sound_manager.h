#pragma once

#include <string_view>

#include "app/sound_manager.h"

// The game's clip ids and the start-up step that names the shell's standard effects.
// Several constants name the same clip on purpose; each stays its own name.
class MVSoundManager : public App::SoundManager {
public:
    static constexpr std::string_view BGM_title = "WalkingInThePark";
    static constexpr std::string_view BGM_play = "Happy_bird";
    static constexpr std::string_view BGM_fever = "HappyWhistle_fast";

    static constexpr std::string_view SFX_fail_1 = "voice_1";
    static constexpr std::string_view SFX_fail_2 = "voice_2";
    static constexpr std::string_view SFX_fail_3 = "voice_3";
    static constexpr std::string_view SFX_fail_4 = "voice_4";
    static constexpr std::string_view SFX_item_get = "DM-CGS-26";
    static constexpr std::string_view SFX_switch = "bubble_9";
    static constexpr std::string_view SFX_boom = "DM-CGS-21";
    static constexpr std::string_view SFX_match = "DM-CGS-21";
    static constexpr std::string_view SFX_fail = "DM-CGS-36";
    static constexpr std::string_view SFX_success = "LevelDone2";
    static constexpr std::string_view SFX_level_up = "get_coin";
    static constexpr std::string_view SFX_count = "TaskDone2";
    static constexpr std::string_view SFX_use_coin = "bonus_coin_1";
    static constexpr std::string_view SFX_get_coin = "bonus_coin_1";
    static constexpr std::string_view SFX_shield = "button_6";
    static constexpr std::string_view SFX_lvup = "DM-CGS-45";

    // Once at start-up, after SoundManager::Init(): the button, popup open and popup close
    // effects, then a preload of the effects a round plays first.
    static void AssignClipID();
};
