/*
 * Reads the versions document, loads the text of each table it names and hands it to the parser
 * for its key, then tells the caller's listener how it went. Load is the way in and needs an
 * awake, active component, because the work runs as a routine on it. The shared flag
 * ServerStatic::initialized is raised only after the listed tables have been walked, and from then
 * on Load answers without reading anything.
 */
#include "static_data/database.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "player/ext/json_read.h"
#include "static_data/locale.h"
#include "static_data/server_static.h"
#include "static_data/systems.h"

namespace App {

using Statics::ServerStatic;

void Database::Awake() {
    // The platform has a single scene that is never unloaded, so the loader lives as long
    // as its object.
    singleton.Claim(this);
    // Runs after the claim, so an override of Init starts with the singleton step already done.
    Init();
}

void Database::OnDestroy() {
    singleton.Release(this);
}

void Database::Load(LoadingListener callback) {
    if (ServerStatic::initialized) {
        if (callback)
            callback(true);
        return;
    }
    // Without a running loader the start-up would wait for ever; tell it now instead.
    if (singleton == nullptr || !singleton->isActiveAndEnabled()) {
        platform::Log::Error("Database.Load: no active Database component; no table is loaded");
        if (callback)
            callback(false);
        return;
    }
    singleton->StartRoutine(singleton->Co_Load(std::move(callback)), "Co_Load");
}

std::string Database::ResourceName(std::string_view fileName, int version) {
    return fmt::format("{}{}{}", TABLE_FOLDER, fileName, version);
}

bool Database::LoadData(std::string_view fileName, int version, std::string& loadedString) {
    auto text = platform::Resources::LoadText(ResourceName(fileName, version));
    if (!text)
        return false;
    // Written only on success, so the caller's string is untouched when the resource is absent.
    loadedString = std::move(*text);
    return true;
}

void Database::ParseStatic(const std::string& key, const std::string& jsonString) {
    // Other keys pass through without a log, which lets an override call this first and then
    // handle its own tables.
    if (key == Statics::Systems::TABLE_KEY)
        ServerStatic::Parse<Statics::Systems>(jsonString);
    else if (key == Statics::Locale::TABLE_KEY)
        ServerStatic::Parse<Statics::Locale>(jsonString);
}

bool Database::ReadVersions() {
    // Emptied first, so after a failed read Co_Load finds no table to walk.
    staticVersionSet = nlohmann::ordered_json::object();
    const auto text = platform::Resources::LoadText(VERSIONS_PATH);
    if (!text) {
        platform::Log::Error(
            fmt::format("{} is missing: no static table is loaded", VERSIONS_PATH));
        return false;
    }
    // With exceptions off, broken JSON becomes a discarded value, which the is_object test below
    // turns away.
    auto document = nlohmann::ordered_json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!document.is_object()) {
        platform::Log::Error(
            fmt::format("{} is not a JSON object: no static table is loaded", VERSIONS_PATH));
        return false;
    }
    staticVersionSet = std::move(document);
    return true;
}

platform::Routine Database::Co_Load(LoadingListener callback) {
    const bool usable = ReadVersions();
    // A snapshot, so a table parser cannot change what is walked.
    std::vector<std::pair<std::string, int>> tables;
    for (const auto& [name, version] : staticVersionSet.items())
        tables.emplace_back(name, VelkUtil::JsonRead::AsInt(version));
    for (const auto& [name, version] : tables) {
        std::string text;
        // A listed table without text is skipped and does not change the answer, which depends on
        // the versions document alone.
        if (LoadData(name, version, text))
            ParseStatic(name, text);
    }
    // The wait comes before the flag and the callback, so on this path the listener does not run
    // inside the Load call.
    co_await platform::NextFrame();
    if (usable)
        ServerStatic::initialized = true;
    if (callback)
        callback(usable);
}

}  // namespace App
