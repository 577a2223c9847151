#include "app/mv_sound_manager.h"

void MVSoundManager::AssignClipID() {
    SFX_button = "DM-CGS-31";
    // Empty on purpose: opening a popup is silent, because PlayFX of "" does nothing.
    SFX_popup_open = "";
    SFX_popup_close = "drum_2";

    // The count clip comes twice; the second request is answered from the cache.
    const std::string_view preload[] = {SFX_button, SFX_count,  SFX_fail_1, SFX_fail_2,
                                        SFX_fail_3, SFX_fail_4, SFX_match,  SFX_count};
    for (std::string_view id : preload)
        CheckClip(id, /*bgm=*/false);
}
