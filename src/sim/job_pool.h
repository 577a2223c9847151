#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace Sim {

// Plays sessions 0 … count - 1 on `jobs` worker processes (session k on worker k mod jobs)
// and writes each session's text to `out` in session order, as soon as the sessions before
// it are out. The game keeps process-wide state, so workers are processes, forked before any
// of it exists.
class JobPool {
public:
    // Plays one session into the text it returns; `whole` false marks it failed.
    using Session = std::function<std::string(int k, bool& whole)>;

    // True when every session came back whole from a worker that ended normally. A worker
    // silent for `patienceSeconds` (0: no limit) is taken as hung: all are ended, and the run
    // fails.
    static bool Run(int count, int jobs, const Session& session, std::ostream& out,
                    std::string& error, int patienceSeconds = 0);
};

}  // namespace Sim
