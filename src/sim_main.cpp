/*
 * Takes the program from its arguments to an exit code: parse, settle logging and the assets
 * folder, then run. The assets root has to be set before the run, whose games read from it. Code 2
 * means the run never began, while 1 comes from a run that failed.
 */
#include "sim/sim_main.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "sim/sim_options.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = Sim::SimOptions::Parse({argv + 1, argv + argc}, error);
    if (!options) {
        std::cerr << "morvale-sim: " << error << "\n" << Sim::SimOptions::Usage();
        return 2;
    }
    if (options->showHelp) {
        std::cout << Sim::SimOptions::Usage();
        return 0;
    }
    // The variable's presence alone keeps the game's log on stderr; its value is not read.
    if (std::getenv("MORVALE_SIM_LOG") == nullptr)
        platform::Log::SetEchoToStderr(false);
    if (!options->assetsDir.empty()) {
        platform::Resources::SetRoot(options->assetsDir);
    } else if (!platform::Resources::LocateDefaultRoot(
                   platform::Resources::RunningExecutable(argv[0]), MORVALE_INSTALLED_RESOURCES)) {
        std::cerr << "morvale-sim: no assets/resources folder next to the program; pass --assets\n";
        return 2;
    }
    return Sim::SimMain::Run(*options, std::cout, std::cerr);
}
