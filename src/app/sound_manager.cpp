#include "app/sound_manager.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <utility>

#include "platform/audio/audio_device.h"
#include "platform/automation/automation_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/reset_registry.h"
#include "platform/core/time.h"
#include "platform/host/application.h"

namespace App {
namespace {

nlohmann::json DumpSound() {
    const SoundManager* manager = SoundManager::singleton;
    if (manager == nullptr)
        return nlohmann::json::object();
    nlohmann::json dump = manager->device().Snapshot().ToJson();
    dump["bgm"] = manager->prvPlayID;
    dump[SoundManager::KEY_MUTE_BGM] = SoundManager::IsMuteBGM();
    dump[SoundManager::KEY_MUTE_SFX] = SoundManager::IsMuteSFX();
    return dump;
}

[[maybe_unused]] const bool registered = platform::ResetRegistry::Add(
    platform::ResetRegistry::Stage::Game, "SoundManager", &SoundManager::ResetStatics);

}  // namespace

SoundManager::SoundManager(platform::AudioDevice& device)
    : _device(&device), _bgm(&device.Music()), _fx(&device.Effects()) {}

SoundManager::~SoundManager() {
    // Cleared here rather than in OnDestroy so the pointer never outlives the object, and a
    // later manager starts with a fresh click throttle.
    if (singleton == this)
        _prvBtnTm = 0.0f;
    singleton.Release(this);
}

void SoundManager::OnDestroy() {
    // The device may outlive the manager (it belongs to the application): leave it silent.
    _bgm->Clear();
    _fx->StopAll();
}

void SoundManager::Init() {
    if (singleton != nullptr)
        return;
    if (platform::Application* app = platform::Application::Current()) {
        Create(app->audio(), nullptr);
        return;
    }
    auto device = platform::AudioDevice::CreateNull();
    platform::AudioDevice& silent = *device;
    Create(silent, std::move(device));
}

void SoundManager::ResetStatics() {
    SFX_button.clear();
    SFX_popup_open.clear();
    SFX_popup_close.clear();
    _prvBtnTm = 0.0f;
}

void SoundManager::Init(platform::AudioDevice& device) {
    Create(device, nullptr);
}

void SoundManager::Create(platform::AudioDevice& device,
                          std::unique_ptr<platform::AudioDevice> ownedDevice) {
    if (singleton != nullptr)
        return;
    // The platform has one scene that is never unloaded, so the object lasts the whole run.
    platform::GameObject* object = platform::GameObject::Create("SoundManager");
    SoundManager* manager = object->AddComponent<SoundManager>(device);
    manager->_ownedDevice = std::move(ownedDevice);
    singleton.Claim(manager);
    manager->_bgm->SetEnabled(!IsMuteBGM());
    manager->_fx->SetEnabled(!IsMuteSFX());
    platform::AutomationRegistry::RegisterDump("sound", DumpSound);
}

bool SoundManager::CheckClip(std::string_view id, bool bgm) {
    if (singleton == nullptr || id.empty())
        return false;
    auto& cache = singleton->_audioSet;
    if (cache.contains(id))
        return true;
    const std::string path = fmt::format("{}{}{}", CLIP_ROOT, bgm ? BGM_FOLDER : SFX_FOLDER, id);
    auto clip = singleton->_device->LoadResourceClip(path);
    if (!clip) {
        // Not remembered as missing: the next request looks for the file again.
        platform::Log::Info(fmt::format("{}{}", NO_SOUND, path));
        return false;
    }
    cache.emplace(std::string(id), std::move(clip));
    return true;
}

std::shared_ptr<const platform::AudioClip> SoundManager::FindClip(std::string_view id) const {
    auto it = _audioSet.find(id);
    return it != _audioSet.end() ? it->second : nullptr;
}

void SoundManager::PlayBGM(std::string_view id) {
    if (singleton == nullptr || id == singleton->prvPlayID || !CheckClip(id, true))
        return;
    singleton->prvPlayID = std::string(id);
    // A disabled (muted) channel keeps the clip and starts it when the switch turns back on.
    singleton->_bgm->Play(singleton->FindClip(id), /*loop=*/true);
}

void SoundManager::PlayBGM() {
    if (singleton == nullptr)
        return;
    singleton->_bgm->SetMuted(false);
    singleton->_bgm->Restart();
}

void SoundManager::StopBGM() {
    if (singleton == nullptr)
        return;
    singleton->_bgm->Clear();
    singleton->prvPlayID.clear();
}

void SoundManager::SetMute() {
    if (singleton != nullptr)
        singleton->_bgm->SetMuted(true);
}

void SoundManager::PlayFX(std::string_view id, float delay) {
    // The switch is checked before the clip, so muted effects are never even loaded.
    if (singleton == nullptr || !singleton->_fx->IsEnabled() || !CheckClip(id, false))
        return;
    auto clip = singleton->FindClip(id);
    if (!(delay > 0.0f)) {
        singleton->_fx->PlayOneShot(std::move(clip));
        return;
    }
    singleton->StartRoutine(singleton->Co_PlayFX(std::move(clip), delay));
}

platform::Routine SoundManager::Co_PlayFX(std::shared_ptr<const platform::AudioClip> clip,
                                          float delay) {
    co_await platform::WaitForSeconds(delay);
    // The switch is not read again; a channel disabled meanwhile drops the request itself.
    _fx->PlayOneShot(std::move(clip));
}

void SoundManager::StopFX() {
    if (singleton != nullptr && singleton->_fx->IsEnabled())
        singleton->_fx->StopAll();
}

void SoundManager::PlayFX_BTN() {
    // The frame loop advances this clock once per frame, so several buttons answering the
    // same tap give one click.
    const auto now = static_cast<float>(platform::Time::RealtimeSinceStartup());
    if (now != _prvBtnTm)
        PlayFX(SFX_button, 0.0f);
    _prvBtnTm = now;
}

void SoundManager::SetBgmVolume(float volume) {
    if (singleton != nullptr)
        singleton->_bgm->SetVolume(volume);
}

void SoundManager::SetSfxVolume(float volume) {
    if (singleton != nullptr)
        singleton->_fx->SetVolume(volume);
}

void SoundManager::SetBgmPitch(float pitch) {
    if (singleton != nullptr)
        singleton->_bgm->SetPitch(pitch);
}

bool SoundManager::IsMuteBGM() {
    return platform::Prefs::GetInt(KEY_MUTE_BGM, 0) == 1;
}

void SoundManager::IsMuteBGM(bool muted) {
    platform::Prefs::SetInt(KEY_MUTE_BGM, muted ? 1 : 0);
    // A rare, deliberate choice of the player: on disk at once, not only at a clean exit.
    platform::Prefs::Save();
    if (singleton != nullptr)
        singleton->_bgm->SetEnabled(!muted);
}

bool SoundManager::IsMuteSFX() {
    return platform::Prefs::GetInt(KEY_MUTE_SFX, 0) == 1;
}

void SoundManager::IsMuteSFX(bool muted) {
    platform::Prefs::SetInt(KEY_MUTE_SFX, muted ? 1 : 0);
    platform::Prefs::Save();
    if (singleton != nullptr)
        singleton->_fx->SetEnabled(!muted);
}

}  // namespace App
