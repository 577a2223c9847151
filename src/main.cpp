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

int main(int argc, char** argv) {
    using namespace platform;
    std::string error;
    auto options = Options::Parse({argv + 1, argv + argc}, error);
    if (!options) {
        std::cerr << "morvale: " << error << "\n" << Options::Usage();
        return 2;
    }
    if (options->showHelp) {
        std::cout << Options::Usage();
        return 0;
    }
    if (!options->language.empty() && !App::AppCommon::LanguageByName(options->language)) {
        std::cerr << "morvale: --language wants one of En, Ko, Ja, Zh_Simp, Zh_Trad, De, Fr, Es, "
                     "Th, Id, not '"
                  << options->language << "'\n";
        return 2;
    }
    if (options->headless && options->scriptPath.empty()) {
        std::cerr << "morvale: --headless runs a script; add --script FILE (or - for stdin)\n";
        return 2;
    }
    if (!options->assetsDir.empty()) {
        Resources::SetRoot(options->assetsDir);
    } else if (!Resources::LocateDefaultRoot(argv[0])) {
        Log::Warning("No assets/resources folder found next to the program; pass --assets DIR");
    }

    Application app(*options);
    if (!app.Init())
        return 1;
    app.SetStartup(App::GameScene::Build);

    if (options->scriptPath.empty())
        return app.RunWindowed();

    Driver driver(app, std::cout);
    std::ifstream file;
    if (options->scriptPath != "-") {
        file.open(options->scriptPath);
        if (!file) {
            std::cerr << "morvale: cannot read the script " << options->scriptPath << "\n";
            return 2;
        }
    }
    int code = driver.Run(options->scriptPath == "-" ? std::cin : file);
    if (code != 0)
        std::cerr << "morvale: " << driver.error() << "\n";
    app.Shutdown();
    return code;
}
