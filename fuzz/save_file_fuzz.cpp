// The save file at start-up, from arbitrary bytes. The first byte picks what the rest is:
//   0: the file's bytes as they are;
//   1: the JSON inside the file (Base64-wrapped here), so members and the check value are
//      reached without first finding valid Base64 of UTF-16;
//   2: that JSON with its check value made to match, so every record loads and the rules
//      applied on reading meet arbitrary values.
// Beyond not crashing, the loader must keep its promises: it loads exactly what the file
// decodes to (or replaces a rejected file after keeping a copy of it), the record it holds
// obeys the setters' rules, and a record that loads saves and loads back equal.
// Seeds: fuzz/corpus/save_file/, real save files in each form.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/automation/automation_registry.h"
#include "platform/core/atomic_file.h"
#include "platform/core/clock.h"
#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "platform/core/rejected_file.h"
#include "player/ext/extension_method.h"
#include "player/ext/json_record.h"
#include "player/mv_user.h"
#include "player/user_data.h"
#include "static_data/bread_level.h"

namespace {

using VelkUtil::ExtensionMethod;

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// The record MVUser holds, as the state dump shows it.
UserData HeldRecord() {
    const auto* dump = platform::AutomationRegistry::FindDump("user");
    Check(dump != nullptr);
    auto record = VelkUtil::JsonRecord::FromJson<UserData>((*dump)().dump());
    Check(record.has_value());
    return *record;
}

// The JSON with "check_data" set to what the record it reads as sums to.
std::string WithMatchingCheck(std::string_view json) {
    auto root = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    const auto record = VelkUtil::JsonRecord::FromJson<UserData>(json);
    if (!root.is_object() || !record)
        return std::string(json);
    root["check_data"] = record->GenerateCheckData();
    return root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string FileBytes(std::string_view input) {
    if (input.empty())
        return {};
    const std::string_view rest = input.substr(1);
    switch (static_cast<std::uint8_t>(input[0]) % 3) {
        case 1:
            return ExtensionMethod::EncodeToBase64(rest);
        case 2:
            return ExtensionMethod::EncodeToBase64(WithMatchingCheck(rest));
        default:
            return std::string(rest);
    }
}

void CheckRules(const UserData& r) {
    for (const std::int32_t count :
         {r.cash, r.gift_point, r.item1, r.item2, r.item3, r.bread_cnt_1, r.bread_cnt_2,
          r.bread_cnt_3, r.bread_cnt_4, r.bread_cnt_5, r.bread_cnt_6, r.bread_cnt_7, r.bread_cnt_8})
        Check(count >= 0);
    for (const std::int32_t level : {r.bread_lv_1, r.bread_lv_2, r.bread_lv_3, r.bread_lv_4,
                                     r.bread_lv_5, r.bread_lv_6, r.bread_lv_7, r.bread_lv_8})
        Check(level >= 1 && level <= Server::Static::BreadLevel::MaxLevel());
    Check(r.check_data == r.GenerateCheckData());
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
    const std::string bytes =
        FileBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string path = UserData::FilePath();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    MVUser::Reset();
    MVUser::Init();
    const UserData held = HeldRecord();
    CheckRules(held);

    if (const auto decoded = UserData::DecodeSaveText(bytes)) {
        Check(held == decoded->record);
        // Corrected values reach the file with the next save; an exact record is left alone.
        Check(MVUser::IsDirty() == !decoded->corrections.empty());
        Check(*platform::AtomicFile::Read(path) == bytes || MVUser::IsDirty());
    } else {
        Check(held == UserData::CreateNew());
        Check(!MVUser::IsDirty());
        const auto copies = platform::RejectedFile::Copies(path);
        Check(!copies.empty() && *platform::AtomicFile::Read(copies.back()) == bytes);
        Check(copies.size() <= static_cast<size_t>(platform::RejectedFile::KEEP));
    }

    // What loads saves and loads back as itself, with nothing left to correct.
    UserData saved = held;
    Check(saved.SaveToLocal());
    const auto again = UserData::DecodeSaveText(*platform::AtomicFile::Read(path));
    Check(again.has_value() && again->record == held && again->corrections.empty());
    return 0;
}
