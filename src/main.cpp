/*
 * Reads the command line, answers help and version requests at once, refuses bad combinations, and
 * then runs the game in a window or under an automation script. The exit code is 2 for a refused
 * command line and 1 when Init fails; otherwise it comes from the windowed run or the driver.
 * Everything the user can get wrong in the options is checked before the Application is
 * constructed.
 */
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/app_common.h"
#include "app/root/game_scene.h"
#include "platform/automation/driver.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/host/application.h"
#include "platform/host/options.h"

namespace {

int BadCommandLine(const std::string& message) {
    std::cerr << "morvale: " << message << "\nTry 'morvale --help' for the options.\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace platform;
    std::string error;
    // Starts at argv + 1 to leave out the program's own name.
    auto options = Options::Parse({argv + 1, argv + argc}, error);
    if (!options)
        return BadCommandLine(error);
    if (options->showHelp) {
        std::cout << Options::Usage();
        return 0;
    }
    if (options->showVersion) {
        std::cout << "morvale " << MORVALE_VERSION << "\n";
        return 0;
    }
    if (!options->language.empty() && !App::AppCommon::LanguageByName(options->language)) {
        return BadCommandLine(
            "--language wants one of En, Ko, Ja, Zh_Simp, Zh_Trad, De, Fr, "
            "Es, Th, Id, not '" +
            options->language + "'");
    }
    if (options->headless && options->scriptPath.empty())
        return BadCommandLine("--headless runs a script; add --script FILE (or - for stdin)");
    // Declared out here because the driver reads it at the end of main. It stays closed for "-",
    // where std::cin takes its place.
    std::ifstream file;
    if (!options->scriptPath.empty() && options->scriptPath != "-") {
        file.open(options->scriptPath);
        if (!file)
            return BadCommandLine("cannot read the script " + options->scriptPath);
    }
    Log::SetStderrLevel(options->verbose ? LogType::Debug : LogType::Warning);
    // A directory given by the user is taken without a search. A failed search only warns, and
    // startup goes on.
    if (!options->assetsDir.empty()) {
        Resources::SetRoot(options->assetsDir);
    } else if (!Resources::LocateDefaultRoot(Resources::RunningExecutable(argv[0]),
                                             MORVALE_INSTALLED_RESOURCES)) {
        Log::Warning("No game assets found beside the program; pass --assets DIR");
    }

    Application app(*options);
    if (!app.Init())
        return 1;
    app.SetStartup(App::GameScene::Build);

    if (options->scriptPath.empty())
        return app.RunWindowed();

    Driver driver(app, std::cout);
    int code = driver.Run(options->scriptPath == "-" ? std::cin : file);
    if (code != 0)
        std::cerr << "morvale: " << driver.error() << "\n";
    app.Shutdown();
    return code;
}
