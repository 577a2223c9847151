/*
 * Stores typed key and value settings in memory, backed by one JSON file. The first access goes
 * through Loaded, which reads the file once; getters, setters and deletions then work on the map
 * under the mutex, and changes reach the disk only when Save is called. The dirty flag lets Save
 * skip needless writes, and keepFile blocks it where writing would destroy content that could not
 * be read or copied. Reset forgets everything, so the next access reads the file again.
 */
#include "platform/core/prefs.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/atomic_file.h"
#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "platform/core/rejected_file.h"

namespace platform {
namespace {

struct PrefsState {
    std::mutex mutex;
    std::map<std::string, Prefs::Value> values;
    // Set when a call changes the values, cleared by a successful Save or by Reset.
    bool dirty = false;
    bool loaded = false;
    // The file is there but could not be read, or no copy of its damaged content could be
    // kept: this run leaves it as it is.
    bool keepFile = false;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Platform, "Prefs", &Prefs::Reset);

// Types are kept in the file, so an int stays an int and a float a float across a restart.
nlohmann::json ValuesToJson(const std::map<std::string, Prefs::Value>& values) {
    // Starts as an object and not null, so an empty store is written as {} and ValuesFromJson
    // accepts it on the next start.
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (auto* i = std::get_if<int>(&value)) {
            // A key "lives" holding 3 becomes "lives": {"int": 3}.
            out[key] = {{"int", *i}};
        } else if (auto* f = std::get_if<float>(&value)) {
            out[key] = {{"float", *f}};
        } else {
            out[key] = {{"string", std::get<std::string>(value)}};
        }
    }
    return out;
}

// Expects an integer, which the caller has checked. The library holds unsigned and signed numbers
// apart, and a huge unsigned one read as signed could wrap into range. With a 32-bit int,
// 3000000000 gives nothing, while -5 takes the signed branch and comes back as -5.
std::optional<int> IntOf(const nlohmann::json& number) {
    if (number.is_number_unsigned()) {
        const auto value = number.get<std::uint64_t>();
        return std::in_range<int>(value) ? std::optional<int>(static_cast<int>(value))
                                         : std::nullopt;
    }
    const auto value = number.get<std::int64_t>();
    return std::in_range<int>(value) ? std::optional<int>(static_cast<int>(value)) : std::nullopt;
}

// A double beyond the float range has no float value (the conversion would be undefined).
std::optional<float> FloatOf(const nlohmann::json& number) {
    const double value = number.get<double>();
    // The test is negated so that NaN, for which every such comparison is false, is turned away as
    // well. 1e39 is above the float limit of about 3.4e38 and gives nothing.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(value);
}

// False when the file's shape is wrong. A number that does not fit its type drops only its
// key, named in `dropped`.
bool ValuesFromJson(const nlohmann::json& in, std::map<std::string, Prefs::Value>& values,
                    std::vector<std::string>& dropped) {
    if (!in.is_object())
        return false;
    for (const auto& [key, entry] : in.items()) {
        // An entry has exactly one member, its type. Any other shape fails the whole file, not
        // just the key, and so does a value that does not suit its type, such as {"int": 2.5}.
        if (!entry.is_object() || entry.size() != 1)
            return false;
        if (entry.contains("int") && entry["int"].is_number_integer()) {
            if (const auto value = IntOf(entry["int"]))
                values[key] = *value;
            else
                dropped.push_back(key);
        } else if (entry.contains("float") && entry["float"].is_number()) {
            // A whole number is accepted here too: {"float": 2} reads as 2.0.
            if (const auto value = FloatOf(entry["float"]))
                values[key] = *value;
            else
                dropped.push_back(key);
        } else if (entry.contains("string") && entry["string"].is_string()) {
            values[key] = entry["string"].get<std::string>();
        } else {
            return false;
        }
    }
    return true;
}

// The named keys are absent from the map, so getters give defaults for them and the next save that
// writes leaves them out of the file.
void LogDropped(const std::vector<std::string>& dropped) {
    if (dropped.empty())
        return;
    Log::Warning(
        fmt::format("The preferences file {} holds numbers out of range for their "
                    "type; these keys are left out: {}",
                    Prefs::FilePath(), fmt::join(dropped, ", ")));
}

// A damaged file is replaced at the next save only once a copy of it is kept.
void ReadFile(PrefsState& state) {
    const std::string path = Prefs::FilePath();
    AtomicFile::ReadResult file = AtomicFile::ReadWhole(path);
    // No file is the normal state of a first run: the values stay empty and nothing is logged.
    if (file.status == AtomicFile::ReadResult::Status::Missing)
        return;
    if (file.status == AtomicFile::ReadResult::Status::Unreadable) {
        state.keepFile = true;
        Log::Error(
            fmt::format("The preferences file {} cannot be read ({}); using defaults and "
                        "leaving it as it is",
                        path, file.error));
        return;
    }
    // Filled apart from the state, because ValuesFromJson may fail after storing some keys; a
    // damaged file must not leave half its values behind.
    std::map<std::string, Prefs::Value> values;
    std::vector<std::string> dropped;
    // The last argument turns exceptions off, so broken JSON comes back as a discarded value to
    // test for.
    const auto json = nlohmann::json::parse(file.bytes, nullptr, false);
    if (!json.is_discarded() && ValuesFromJson(json, values, dropped)) {
        state.values = std::move(values);
        LogDropped(dropped);
        return;
    }
    if (const auto copy = RejectedFile::Keep(path, file.bytes)) {
        Log::Error(fmt::format(
            "The preferences file {} is damaged; keeping it as {} and starting with defaults", path,
            *copy));
    } else {
        state.keepFile = true;
        Log::Error(
            fmt::format("The preferences file {} is damaged and no copy of it could be "
                        "kept; using defaults and leaving it as it is",
                        path));
    }
}

// Reads the file the first time any preference is touched.
PrefsState& Loaded() {
    auto& state = State();
    if (!state.loaded) {
        // Set before reading, because ReadFile may log and a log subscriber may ask for a
        // preference; that nested call must not start reading again. A failed read is not retried
        // until Reset either.
        state.loaded = true;
        ReadFile(state);
    }
    return state;
}

// Types are not converted: a key stored as an int and read as a float gives the default, just as a
// missing key does.
template <typename T>
T Get(const std::string& key, const T& defaultValue) {
    auto& state = Loaded();
    std::lock_guard lock(state.mutex);
    auto it = state.values.find(key);
    if (it == state.values.end())
        return defaultValue;
    if (auto* value = std::get_if<T>(&it->second))
        return *value;
    return defaultValue;
}

void Set(const std::string& key, Prefs::Value value) {
    auto& state = Loaded();
    std::lock_guard lock(state.mutex);
    auto it = state.values.find(key);
    // Storing an equal value leaves the file alone. The type is part of the comparison, so
    // replacing int 1 with float 1.0 counts as a change.
    if (it != state.values.end() && it->second == value)
        return;
    state.values[key] = std::move(value);
    state.dirty = true;
}

}  // namespace

int Prefs::GetInt(const std::string& key, int defaultValue) {
    return Get(key, defaultValue);
}
float Prefs::GetFloat(const std::string& key, float defaultValue) {
    return Get(key, defaultValue);
}
std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Get(key, defaultValue);
}
void Prefs::SetInt(const std::string& key, int value) {
    Set(key, value);
}
void Prefs::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
void Prefs::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

bool Prefs::HasKey(const std::string& key) {
    auto& state = Loaded();
    std::lock_guard lock(state.mutex);
    return state.values.contains(key);
}

void Prefs::DeleteKey(const std::string& key) {
    auto& state = Loaded();
    std::lock_guard lock(state.mutex);
    if (state.values.erase(key) > 0)
        state.dirty = true;
}

void Prefs::DeleteAll() {
    // Loading first matters even though everything goes: without it the map would look empty,
    // dirty would stay false and the keys on disk would survive the next Save.
    auto& state = Loaded();
    std::lock_guard lock(state.mutex);
    if (!state.values.empty())
        state.dirty = true;
    state.values.clear();
}

// True means nothing is waiting to be written, also when there was nothing to do. After a failed
// write dirty stays set, so a later call tries again.
bool Prefs::Save() {
    auto& state = Loaded();
    std::lock_guard lock(state.mutex);
    if (!state.dirty)
        return true;
    // The changes still hold in memory for this run, but the caller learns that they were not
    // saved.
    if (state.keepFile)
        return false;
    if (!AtomicFile::Write(FilePath(), ValuesToJson(state.values).dump(2)))
        return false;
    state.dirty = false;
    return true;
}

void Prefs::Reset() {
    // Uses State and not Loaded, so forgetting does not first read the file. Unsaved changes are
    // dropped.
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.values.clear();
    state.dirty = false;
    state.loaded = false;
    state.keepFile = false;
}

void Prefs::Load() {
    Reset();
    Loaded();
}

// Worked out on each call, so it follows a later change of the data folder. The first call may
// configure and create the folders.
std::string Prefs::FilePath() {
    return Folders::PersistentDataPath() + "/prefs.json";
}

// Gives the bare values, "lives": 3, without the type wrapper ValuesToJson writes, so
// ValuesFromJson would not accept this form.
nlohmann::json Prefs::ToJson() {
    auto& state = Loaded();
    std::lock_guard lock(state.mutex);
    nlohmann::json out = nlohmann::json::object();
    for (const auto& entry : state.values) {
        std::visit([&](const auto& v) { out[entry.first] = v; }, entry.second);
    }
    return out;
}

}  // namespace platform
