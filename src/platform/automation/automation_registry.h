#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {

// Where the game registers what the automation driver may call and dump, without the game
// knowing the driver. Entry points answer an error text, empty on success.
class AutomationRegistry {
public:
    using Call = std::function<std::string(const std::vector<std::string>& args)>;
    using DumpProvider = std::function<nlohmann::json()>;

    static void RegisterCall(const std::string& name, Call call);
    static const Call* FindCall(const std::string& name);
    static std::vector<std::string> CallNames();

    // The provider of one top-level key of the state dump.
    static void RegisterDump(const std::string& key, DumpProvider provider);
    static const DumpProvider* FindDump(const std::string& key);

    static void Clear();
};

}  // namespace platform
