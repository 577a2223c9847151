/*
 * Passes the arguments without the program's name to the command line.
 */
#include <iostream>

#include "server/cli/cloud_cli.h"

int main(int argc, char** argv) {
    return cloudserver::CloudCli::Run({argv + 1, argv + argc}, std::cout, std::cerr);
}
