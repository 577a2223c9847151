/*
 * Holds two name-to-function tables, one for callable entry points and one for dump providers, in
 * a single process-wide registry. It adds its own Clear to the reset registry during static
 * initialization.
 */
#include "platform/automation/automation_registry.h"

#include "platform/core/reset_registry.h"

namespace platform {
namespace {

struct Registry {
    std::map<std::string, AutomationRegistry::Call> calls;
    std::map<std::string, AutomationRegistry::DumpProvider> dumps;
};

// Built on first use, so registering from another file's static initializer works whatever the
// initialization order.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

[[maybe_unused]] const bool registered = ResetRegistry::Add(
    ResetRegistry::Stage::Platform, "AutomationRegistry", &AutomationRegistry::Clear);

}  // namespace

void AutomationRegistry::RegisterCall(const std::string& name, Call call) {
    // Registering a name again replaces the earlier function.
    TheRegistry().calls[name] = std::move(call);
}

const AutomationRegistry::Call* AutomationRegistry::FindCall(const std::string& name) {
    auto& calls = TheRegistry().calls;
    auto it = calls.find(name);
    // Points into the map: adding other names keeps it valid, Clear does not.
    return it != calls.end() ? &it->second : nullptr;
}

std::vector<std::string> AutomationRegistry::CallNames() {
    std::vector<std::string> names;
    // Names come out sorted, as the map keeps them.
    for (const auto& [name, call] : TheRegistry().calls)
        names.push_back(name);
    return names;
}

void AutomationRegistry::RegisterDump(const std::string& key, DumpProvider provider) {
    TheRegistry().dumps[key] = std::move(provider);
}

const AutomationRegistry::DumpProvider* AutomationRegistry::FindDump(const std::string& key) {
    auto& dumps = TheRegistry().dumps;
    auto it = dumps.find(key);
    return it != dumps.end() ? &it->second : nullptr;
}

void AutomationRegistry::Clear() {
    auto& r = TheRegistry();
    r.calls.clear();
    r.dumps.clear();
}

}  // namespace platform
