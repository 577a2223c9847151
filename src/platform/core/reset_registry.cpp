#include "platform/core/reset_registry.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {
namespace {

struct Entry {
    ResetRegistry::Stage stage;
    std::string name;
    std::function<void()> reset;
};

// Registrations run during static initialisation, in whatever order the objects link.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

// A copy, so a reset that registers another leaves the walk intact.
std::vector<Entry> InStageOrder() {
    std::vector<Entry> ordered = Entries();
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Entry& a, const Entry& b) { return a.stage < b.stage; });
    return ordered;
}

}  // namespace

bool ResetRegistry::Add(Stage stage, std::string name, std::function<void()> reset) {
    Entries().push_back({stage, std::move(name), std::move(reset)});
    return true;
}

void ResetRegistry::ResetAll() {
    for (const Entry& entry : InStageOrder())
        entry.reset();
}

std::vector<std::string> ResetRegistry::Names() {
    std::vector<std::string> names;
    for (const Entry& entry : InStageOrder())
        names.push_back(entry.name);
    return names;
}

}  // namespace platform
