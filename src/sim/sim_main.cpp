#include "sim/sim_main.h"

#include <fmt/format.h>
#include <sys/resource.h>

#include <chrono>
#include <sstream>
#include <string>

#include "sim/job_pool.h"
#include "sim/sim_runner.h"
#include "sim/tables_report.h"

namespace Sim {
namespace {

// The processor time of this process and of the workers it waited for.
double CpuSeconds() {
    double total = 0.0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        if (getrusage(who, &usage) != 0)
            continue;
        total += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

bool PlayHere(SimRunner& runner, std::ostream& out) {
    bool whole = true;
    for (int k = 0; k < runner.SessionCount() && out; ++k) {
        whole &= runner.RunSession(k, out);
        out.flush();
    }
    return whole;
}

bool PlayOnWorkers(SimRunner& runner, const SimOptions& options, std::ostream& out,
                   std::ostream& err) {
    std::string error;
    const bool whole = JobPool::Run(
        runner.SessionCount(), options.jobs,
        [&runner](int k, bool& sessionWhole) {
            std::ostringstream text;
            sessionWhole = runner.RunSession(k, text);
            return text.str();
        },
        out, error, options.patience);
    if (!error.empty())
        err << "morvale-sim: " << error << "\n";
    return whole;
}

}  // namespace

int SimMain::Run(const SimOptions& options, std::ostream& out, std::ostream& err) {
    if (options.mode == SimOptions::Mode::Tables)
        return TablesReport::Write(out) ? 0 : 1;
    SimRunner runner(options);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    bool whole =
        options.jobs > 1 ? PlayOnWorkers(runner, options, out, err) : PlayHere(runner, out);
    // A full disk or a closed pipe: the lines are lost, so the run must not pass for whole.
    if (!out) {
        err << "morvale-sim: the output could not be written\n";
        whole = false;
    }
    long long rounds = 0;
    for (int k = 0; k < runner.SessionCount(); ++k)
        rounds += runner.RoundsIn(k);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = CpuSeconds() - cpuStart;
    err << fmt::format(
        "morvale-sim: {} rounds in {:.1f} s ({:.1f} rounds/s), {:.1f} s of processor time "
        "({:.1f} rounds/s per core){}\n",
        rounds, seconds, rounds / seconds, cpu, rounds / cpu,
        whole ? "" : "; some sessions failed");
    return whole ? 0 : 1;
}

}  // namespace Sim
