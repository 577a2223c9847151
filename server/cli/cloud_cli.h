#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace cloudserver {

// The morvale-cloud command line: `serve`, and the operator's commands on a data folder.
class CloudCli {
public:
    // The process exit code: 0 on success, 1 when the command failed, 2 for a bad command line.
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    static const char* Usage();
};

}  // namespace cloudserver
