#pragma once

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <variant>

namespace platform {

// Stored preferences: typed keys in one JSON file in the persistent data folder.
// A getter of the wrong type answers its default, as a missing key does.
class Prefs {
public:
    using Value = std::variant<int, float, std::string>;

    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes the file atomically when something changed; false when the write failed, or
    // when this run must leave the file alone (see Load).
    static bool Save();
    // Reads <PersistentDataPath>/prefs.json, replacing what is in memory. A damaged file is
    // logged and a copy kept (RejectedFile) before defaults are used; a key whose number does
    // not fit its type is logged and left out. A file that is there but cannot be read is
    // logged and never written over during this run.
    static void Load();
    // Forgets the values in memory without writing them, as a fresh process starts: the
    // next use reads the data folder's file.
    static void Reset();
    static std::string FilePath();

    static nlohmann::json ToJson();
};

}  // namespace platform
