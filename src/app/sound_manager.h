#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/scene_singleton.h"

namespace platform {
class AudioClip;
class AudioDevice;
class EffectsChannel;
class MusicSource;
}  // namespace platform

namespace App {

// The one sound facade: a looping music channel and an effects channel on the application's
// audio device, clips loaded on first use by id, the two persisted mute switches and a
// throttled button click. Every operation is static and acts on `singleton`; before Init()
// they do nothing (CheckClip answers false).
class SoundManager : public platform::Component {
public:
    static constexpr const char* KEY_MUTE_BGM = "IsMuteBGM";
    static constexpr const char* KEY_MUTE_SFX = "IsMuteSFX";
    static constexpr std::string_view CLIP_ROOT = "sound/";
    static constexpr std::string_view BGM_FOLDER = "bgm/";
    static constexpr std::string_view SFX_FOLDER = "sfx/";
    static constexpr std::string_view NO_SOUND = "No Sound : ";

    static inline platform::SceneSingleton<SoundManager> singleton;
    static inline std::string SFX_button;
    static inline std::string SFX_popup_open;
    static inline std::string SFX_popup_close;

    // Plays through the application's device; with no application (tools, tests) through a
    // silent device of its own. A second call does nothing.
    static void Init();
    // The same on `device`, which must outlive the manager's object.
    static void Init(platform::AudioDevice& device);
    // Back to a fresh process's state: no clip ids, no click throttle.
    static void ResetStatics();

    static void PlayBGM(std::string_view id);
    // Unmutes the music and starts its current clip again from the beginning.
    static void PlayBGM();
    static void StopBGM();
    // Silences the music without touching the stored switch; PlayBGM() undoes it.
    static void SetMute();
    // `delay` is game time; 0 or less plays at once.
    static void PlayFX(std::string_view id, float delay = 0.0f);
    static void StopFX();
    static void PlayFX_BTN();
    // Loads clip `id` from the music or effects folder unless it is cached under `id`.
    // Logs "No Sound : " and the resource path when there is no such clip.
    static bool CheckClip(std::string_view id, bool bgm);

    static void SetBgmVolume(float volume);
    static void SetSfxVolume(float volume);
    static void SetBgmPitch(float pitch);

    // The stored switches ("IsMuteBGM" / "IsMuteSFX" equal to 1); writing one stores it and
    // disables or enables its channel.
    static bool IsMuteBGM();
    static void IsMuteBGM(bool muted);
    static bool IsMuteSFX();
    static void IsMuteSFX(bool muted);

    explicit SoundManager(platform::AudioDevice& device);
    ~SoundManager() override;

    platform::AudioDevice& device() const { return *_device; }

    // The id last started by PlayBGM(id); empty at first and after StopBGM().
    std::string prvPlayID;

protected:
    void OnDestroy() override;

private:
    static void Create(platform::AudioDevice& device,
                       std::unique_ptr<platform::AudioDevice> ownedDevice);
    platform::Routine Co_PlayFX(std::shared_ptr<const platform::AudioClip> clip, float delay);
    std::shared_ptr<const platform::AudioClip> FindClip(std::string_view id) const;

    static inline float _prvBtnTm = 0.0f;

    std::unique_ptr<platform::AudioDevice> _ownedDevice;
    platform::AudioDevice* _device = nullptr;
    platform::MusicSource* _bgm = nullptr;
    platform::EffectsChannel* _fx = nullptr;
    std::map<std::string, std::shared_ptr<platform::AudioClip>, std::less<>> _audioSet;
};

}  // namespace App
