#pragma once

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/sound_manager.h"
#include "platform/audio/audio_device.h"
#include "platform/core/folders.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/log_capture.h"
#include "platform/core/prefs.h"
#include "platform/core/resources.h"

namespace sound_test {

using LogLines = platform::testing::LogCapture;

// A short silent mono PCM WAV: enough for the null backend, which reads the header.
inline std::string TinyWav() {
    constexpr std::uint32_t kRate = 8000;
    constexpr std::uint32_t kDataBytes = 160;
    std::string out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    u32(36 + kDataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(kDataBytes);
    out.append(kDataBytes, '\0');
    return out;
}

// Everything a sound test needs and puts back: a clean scene and clock, a resources root
// and a data folder of its own (so the mute switches never touch a real player's
// preferences), and a silent device that outlives the manager.
class SoundFixture : public platform::testing::SceneFixture {
public:
    SoundFixture() : previousRoot_(platform::Resources::Root()) {
        static std::atomic<int> counter = 0;
        base_ = std::filesystem::temp_directory_path() /
                ("morvale-sound-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(base_ / "resources");
        platform::Resources::SetRoot((base_ / "resources").string());
        platform::Folders::SetPersistentDataPath((base_ / "data").string());
        platform::Prefs::Load();
        ResetShellIds();
    }
    ~SoundFixture() {
        // The manager goes before the device it plays through.
        platform::Scene::Reset();
        ResetShellIds();
        platform::Prefs::DeleteAll();
        platform::Resources::SetRoot(previousRoot_);
        std::error_code ignored;
        std::filesystem::remove_all(base_, ignored);
    }
    SoundFixture(const SoundFixture&) = delete;
    SoundFixture& operator=(const SoundFixture&) = delete;

    // Writes sound/<folder>/<id>.wav under the test's resources root.
    void AddClip(std::string_view folder, std::string_view id) const {
        auto file = ClipFile(folder, id);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << TinyWav();
    }
    void RemoveClip(std::string_view folder, std::string_view id) const {
        std::filesystem::remove(ClipFile(folder, id));
    }
    void UseShippedAssets() const {
        platform::Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
    }

    void InitManager() { App::SoundManager::Init(*device); }
    platform::AudioSnapshot Snapshot() const { return device->Snapshot(); }
    std::uint64_t EffectsPlayed() const { return device->Effects().PlayedCount(); }

    std::unique_ptr<platform::AudioDevice> device = platform::AudioDevice::CreateNull();

private:
    static void ResetShellIds() {
        App::SoundManager::SFX_button.clear();
        App::SoundManager::SFX_popup_open.clear();
        App::SoundManager::SFX_popup_close.clear();
    }
    std::filesystem::path ClipFile(std::string_view folder, std::string_view id) const {
        return base_ / "resources" / "sound" / folder / (std::string(id) + ".wav");
    }

    std::string previousRoot_;
    std::filesystem::path base_;
};

}  // namespace sound_test
