#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/scene_singleton.h"

namespace App {

// Loads the static tables shipped as text resources, once per process: the versions document
// names each table and its version, and each table's text goes to the registry by its key.
class Database : public platform::Component {
public:
    using LoadingListener = std::function<void(bool isSuccess)>;

    static constexpr std::string_view VERSIONS_PATH = "text/statics/versions";
    static constexpr std::string_view TABLE_FOLDER = "text/statics/";

    // The loader component; set when it wakes, cleared when it is destroyed.
    static inline platform::SceneSingleton<Database> singleton;

    // The last versions document read; empty until loading runs.
    nlohmann::ordered_json staticVersionSet = nlohmann::ordered_json::object();

    // After a completed load, answers true at once. Otherwise parses every table now and
    // answers one frame later: true, or false when the versions document is missing or is
    // not a JSON object (then no table is loaded and a later call tries again). With no
    // active loader component it logs an error and answers false at once.
    static void Load(LoadingListener callback);
    // The text of "text/statics/" + fileName + version, e.g. bread_level3; false when absent.
    static bool LoadData(std::string_view fileName, int version, std::string& loadedString);
    static std::string ResourceName(std::string_view fileName, int version);

    // Hands one table's text to the registry by table key: "systems" and "locale" here.
    virtual void ParseStatic(const std::string& key, const std::string& jsonString);

protected:
    void Awake() override;
    void OnDestroy() override;
    // Runs once when the component wakes.
    virtual void Init() {}

private:
    platform::Routine Co_Load(LoadingListener callback);
    // Reads the versions document into staticVersionSet; false when it is unusable.
    bool ReadVersions();
};

}  // namespace App
