#pragma once

#include <ostream>

#include "sim/sim_options.h"

namespace Sim {

// The simulator's run: the sessions, on this process or split over --jobs worker processes,
// their JSON lines written in session order whatever finishes first, and a closing line on
// `err` with the rounds played, the rate and whether every invariant held.
class SimMain {
public:
    // The exit code: 0 when every session played through with no invariant broken.
    static int Run(const SimOptions& options, std::ostream& out, std::ostream& err);
};

}  // namespace Sim
