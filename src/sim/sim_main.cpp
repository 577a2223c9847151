/*
 * Runs the simulator for parsed options: the tables report returns at once, while a rounds or days
 * run is played through a SimRunner, in this process or by a JobPool. Either way the JSON lines
 * pass through a counting stream buffer on their way to `out`, which is how the closing line knows
 * the rounds really written. The exit code joins the sessions' results with the state of `out`.
 */
#include "sim/sim_main.h"

#include <fmt/format.h>
#include <sys/resource.h>

#include <chrono>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include "sim/job_pool.h"
#include "sim/sim_runner.h"
#include "sim/tables_report.h"

namespace Sim {
namespace {

// The processor time of this process and of the workers it waited for.
double CpuSeconds() {
    double total = 0.0;
    // RUSAGE_CHILDREN covers only children already waited for, so the reading after a run on
    // workers has to come once they are reaped.
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        if (getrusage(who, &usage) != 0)
            continue;
        total += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

// Passes the run's lines on to `out`, counting the rounds among them: a failed session plays
// fewer rounds than it planned.
class RoundLineCount : public std::streambuf {
public:
    explicit RoundLineCount(std::ostream& out) : out_(out) {}
    long long rounds() const { return rounds_; }

protected:
    // No put area is ever set, so a character written singly lands here and takes the same path as
    // a block.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* text, std::streamsize n) override {
        if (!out_.write(text, n))
            return 0;
        // A line may arrive over several writes, so its start is kept in `line_` until the newline
        // comes and the line can be searched whole.
        for (const char ch : std::string_view(text, static_cast<size_t>(n))) {
            if (ch != '\n') {
                line_ += ch;
                continue;
            }
            // The search relies on the compact form of dump(), with no space after the colon. The
            // closing quote keeps out other types that merely begin with "round".
            rounds_ += line_.find(R"("type":"round")") != std::string::npos ? 1 : 0;
            line_.clear();
        }
        return n;
    }
    int sync() override { return out_.flush() ? 0 : -1; }

private:
    std::ostream& out_;
    std::string line_;
    long long rounds_ = 0;
};

bool PlayHere(SimRunner& runner, std::ostream& out) {
    bool whole = true;
    // A failed session does not stop the later ones, but an output that no longer accepts text
    // does.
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
            // The session is played into a string, so its lines are handed over as one block and
            // not mixed with another session's.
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
    RoundLineCount counter(out);
    std::ostream counted(&counter);
    bool whole =
        options.jobs > 1 ? PlayOnWorkers(runner, options, counted, err) : PlayHere(runner, counted);
    // A full disk or a closed pipe: the lines are lost, so the run must not pass for whole.
    if (!out) {
        err << "morvale-sim: the output could not be written\n";
        whole = false;
    }
    const long long rounds = counter.rounds();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // With workers this can exceed the elapsed time: 300 rounds in 20 s on 60 s of processor time
    // give 15.0 rounds/s, but 5.0 per core.
    const double cpu = CpuSeconds() - cpuStart;
    err << fmt::format(
        "morvale-sim: {} rounds in {:.1f} s ({:.1f} rounds/s), {:.1f} s of processor time "
        "({:.1f} rounds/s per core){}\n",
        rounds, seconds, rounds / seconds, cpu, rounds / cpu,
        whole ? "" : "; some sessions failed");
    return whole ? 0 : 1;
}

}  // namespace Sim
