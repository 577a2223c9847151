/*
 * Holds the state behind the registry's templates: the table map and a counter that tells lookup
 * maps when their rows are stale. Reset changes both together and lowers the initialized flag.
 */
#include "static_data/server_static.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/reset_registry.h"

namespace Statics {
namespace {

std::uint64_t generation = 0;

[[maybe_unused]] const bool registered = platform::ResetRegistry::Add(
    platform::ResetRegistry::Stage::Game, "ServerStatic", &ServerStatic::Reset);

}  // namespace

std::unordered_map<std::type_index, std::unique_ptr<ServerStatic::TableBase>>&
ServerStatic::ObjectSet() {
    // Built at first use, so it does not depend on the order of static initialization.
    static std::unordered_map<std::type_index, std::unique_ptr<TableBase>> set;
    return set;
}

void ServerStatic::Reset() {
    ObjectSet().clear();
    initialized = false;
    // Without this step, lookup maps already filled would go on serving rows of the cleared
    // tables.
    ++generation;
}

std::uint64_t ServerStatic::Generation() {
    return generation;
}

void ServerStatic::LogNotArray() {
    platform::Log::Error("!!!");
}

void ServerStatic::LogDuplicateId(std::string_view table, int id) {
    platform::Log::Error(
        fmt::format("{}: a second row with id {} is skipped; the first one is kept", table, id));
}

}  // namespace Statics
