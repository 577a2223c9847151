#include "platform/core/prefs.h"

#include <fmt/format.h>

#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/core/atomic_file.h"
#include "platform/core/folders.h"
#include "platform/core/log.h"

namespace platform {
namespace {

struct PrefsState {
    std::mutex mutex;
    std::map<std::string, Prefs::Value> values;
    bool dirty = false;
    bool loaded = false;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

// Types are kept in the file, so an int stays an int and a float a float across a restart.
nlohmann::json ValuesToJson(const std::map<std::string, Prefs::Value>& values) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (auto* i = std::get_if<int>(&value)) {
            out[key] = {{"int", *i}};
        } else if (auto* f = std::get_if<float>(&value)) {
            out[key] = {{"float", *f}};
        } else {
            out[key] = {{"string", std::get<std::string>(value)}};
        }
    }
    return out;
}

bool ValuesFromJson(const nlohmann::json& in, std::map<std::string, Prefs::Value>& values) {
    if (!in.is_object())
        return false;
    for (const auto& [key, entry] : in.items()) {
        if (!entry.is_object() || entry.size() != 1)
            return false;
        if (entry.contains("int") && entry["int"].is_number_integer()) {
            values[key] = entry["int"].get<int>();
        } else if (entry.contains("float") && entry["float"].is_number()) {
            values[key] = entry["float"].get<float>();
        } else if (entry.contains("string") && entry["string"].is_string()) {
            values[key] = entry["string"].get<std::string>();
        } else {
            return false;
        }
    }
    return true;
}

// Reads the file the first time any preference is touched.
PrefsState& Loaded() {
    auto& state = State();
    if (!state.loaded) {
        state.loaded = true;
        auto text = AtomicFile::Read(Prefs::FilePath());
        if (text) {
            std::map<std::string, Prefs::Value> values;
            auto json = nlohmann::json::parse(*text, nullptr, false);
            if (!json.is_discarded() && ValuesFromJson(json, values)) {
                state.values = std::move(values);
            } else {
                Log::Error(
                    fmt::format("The preferences file {} is damaged; keeping it as {}.bad "
                                "and starting with defaults",
                                Prefs::FilePath(), Prefs::FilePath()));
                AtomicFile::Write(Prefs::FilePath() + ".bad", *text);
            }
        }
    }
    return state;
}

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
    auto& state = Loaded();
    std::lock_guard lock(state.mutex);
    if (!state.values.empty())
        state.dirty = true;
    state.values.clear();
}

bool Prefs::Save() {
    auto& state = Loaded();
    std::lock_guard lock(state.mutex);
    if (!state.dirty)
        return true;
    if (!AtomicFile::Write(FilePath(), ValuesToJson(state.values).dump(2)))
        return false;
    state.dirty = false;
    return true;
}

void Prefs::Load() {
    auto& state = State();
    {
        std::lock_guard lock(state.mutex);
        state.values.clear();
        state.dirty = false;
        state.loaded = false;
    }
    Loaded();
}

std::string Prefs::FilePath() {
    return Folders::PersistentDataPath() + "/prefs.json";
}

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
