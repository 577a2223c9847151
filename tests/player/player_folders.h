#pragma once

#include <filesystem>
#include <string>

#include "platform/core/folders.h"
#include "platform/core/prefs.h"
#include "platform/core/temp_folder.h"
#include "player/mv_user.h"

namespace user_test {

// A player's data and cache folders of their own, with no preferences and a record not yet
// loaded; emptied again and removed with the object.
class PlayerFolders {
public:
    explicit PlayerFolders(const std::string& tag) : folder_(tag) {
        platform::Folders::SetPersistentDataPath(DataDir().string());
        platform::Folders::SetTemporaryCachePath((base() / "cache").string());
        platform::Prefs::Load();
        platform::Prefs::DeleteAll();
        MVUser::Reset();
    }
    ~PlayerFolders() {
        MVUser::Reset();
        platform::Prefs::DeleteAll();
    }
    PlayerFolders(const PlayerFolders&) = delete;
    PlayerFolders& operator=(const PlayerFolders&) = delete;

    const std::filesystem::path& base() const { return folder_.path(); }
    std::filesystem::path DataDir() const { return base() / "data"; }

private:
    platform::testing::TempFolder folder_;
};

}  // namespace user_test
