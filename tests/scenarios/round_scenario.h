#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "game_scenario.h"

namespace scenario {

// A scenario that plays rounds as a careful player would: every front piece sorted to its
// side as soon as the buttons take it.
class RoundScenario : public GameScenario {
protected:
    nlohmann::json Dump() {
        const std::filesystem::path file = dir / "dump.json";
        EXPECT_TRUE(Run("dump " + file.string() + "\n")) << driver->error();
        std::ifstream in(file);
        return nlohmann::json::parse(in);
    }
    // One key of the state dump, without writing the whole dump to a file.
    static nlohmann::json Section(const std::string& key) {
        const auto* provider = platform::AutomationRegistry::FindDump(key);
        return provider != nullptr ? (*provider)() : nlohmann::json{};
    }
    // Sorts up to `sorts` pieces, or until the round stops; returns how many were sorted.
    int Sort(int sorts, int maxFrames = 8000) {
        int done = 0;
        for (int frame = 0; frame < maxFrames && done < sorts; ++frame) {
            const nlohmann::json play = Section("play");
            if (play["IsPlaying"] != true && play["introRunning"] != true && done > 0)
                break;
            if (play["IsPlaying"] != true || play["introRunning"] == true ||
                play["IsPause"] == true || play["sortButtons"] != "on" || play["front"].is_null()) {
                if (!Run("frames 1\n"))
                    return done;
                continue;
            }
            const auto& right = play["right"];
            const bool isRight =
                std::find(right.begin(), right.end(), play["front"]["type"]) != right.end();
            if (!Run(isRight ? "key right\nwait 0.15\n" : "key left\nwait 0.15\n"))
                return done;
            ++done;
        }
        return done;
    }
};

}  // namespace scenario
