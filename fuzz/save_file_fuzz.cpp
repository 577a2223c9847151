// Arbitrary bytes as the save file at start-up: the loader never crashes, and it either loads
// exactly the record the file holds, whose check value matches, or starts a new one.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/automation/automation_registry.h"
#include "platform/core/atomic_file.h"
#include "platform/core/clock.h"
#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "player/ext/json_record.h"
#include "player/mv_user.h"
#include "player/user_data.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// The record MVUser holds, as the state dump shows it.
UserData LoadedRecord() {
    const auto* dump = platform::AutomationRegistry::FindDump("user");
    Check(dump != nullptr);
    auto record = VelkUtil::JsonRecord::FromJson<UserData>((*dump)().dump());
    Check(record.has_value());
    return *record;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    platform::Log::SetEchoToStderr(false);
    // A memory-backed folder where there is one: every rejected input writes two files.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? "/dev/shm"
                                           : std::filesystem::temp_directory_path();
    const auto dir = base / ("morvale-save-fuzz-" + std::to_string(::getpid()));
    platform::Folders::SetPersistentDataPath(dir.string());
    static const std::filesystem::path folder = dir;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    // A fixed clock makes every new record the same.
    platform::Clock::Set(platform::Clock::FromCivil(2026, 12, 16, 10, 0, 0));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(UserData::FilePath(), std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    MVUser::Reset();
    MVUser::Init();
    const UserData loaded = LoadedRecord();
    Check(loaded.check_data == loaded.GenerateCheckData());
    Check(!MVUser::IsDirty());

    if (const auto held = UserData::FromSaveText(bytes)) {
        Check(loaded == *held);
    } else {
        Check(loaded == UserData::CreateNew());
        // The new record is on disk at once and loads the next time.
        Check(UserData::FromSaveText(*platform::AtomicFile::Read(UserData::FilePath())) == loaded);
    }
    return 0;
}
