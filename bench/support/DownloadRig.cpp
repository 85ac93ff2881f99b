/*
 * Sets up the rig the terminal benchmarks share. A LinkedTerminal starts terminal-sim, links it as
 * COM7 in a fresh temporary ports folder, opens a TerminalLink on it and, when asked, greets it,
 * keeping the tag that Download passes to DownloadBase. TimeDownloadAgainstStopAndWait times one
 * such download, then feeds the lines DownloadLines predicts for the same base to StopAndWaitSend
 * on a fresh simulator, and turns both runs into counters using the CPU-time and context-switch
 * readers defined here.
 */
#include "DownloadRig.h"

#include "terminal/AccentFolding.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <sys/resource.h>

// Members start in declaration order, so m_port exists before m_link takes it; the port-name
// callback always answers COM7 and the last callback always returns false.
LinkedTerminal::LinkedTerminal(const TerminalSimOptions& options, ProgressSink& progress, bool greet)
    : m_sim(options)
    , m_link(
          m_port, [] { return std::string("COM7"); }, progress,
          [](const std::vector<std::string>&) { return false; })
{
    std::string folder = (std::filesystem::temp_directory_path() / "dadudez-bench-XXXXXX").string();
    std::string error;
    // Each step runs only if the one before it succeeded; after a failed mkdtemp, error is still
    // empty.
    if (mkdtemp(folder.data()) == nullptr || !m_sim.Start(error) || !m_sim.LinkAs(folder, "COM7", error)) {
        throw std::runtime_error("terminal-sim: " + error);
    }
    m_folder = folder;
    // Every LinkedTerminal overwrites DADUDEZ_PORTS_DIR with its own folder, and does so before
    // the link opens.
    setenv("DADUDEZ_PORTS_DIR", folder.c_str(), 1);
    // Without greet the link is opened but never greeted, and m_tag stays empty.
    if (!m_link.OpenTerminal() || (greet && !m_link.Handshake(m_tag))) {
        throw std::runtime_error("no terminal on the line");
    }
}

LinkedTerminal::~LinkedTerminal()
{
    m_link.CloseTerminal();
    m_sim.Stop();
    std::filesystem::remove_all(m_folder);
}

CFileStringList TicketBase(int records)
{
    CFileStringList base;
    base.Append("4711;Th\xE9\xE2tre du Ch\xE2telet - Salle Richelieu");
    for (int i = 0; i < records; ++i) {
        base.Append(std::to_string(100'000'000 + i) + ";DUPONT-MARTIN Ren\xE9;Cat\xE9gorie A;Rang 12;0");
    }
    return base;
}

std::vector<std::string> DownloadLines(const CFileStringList& base)
{
    // Example: a header plus 500 records gives "500", the folded header text after its first ';',
    // 500 folded records and "<FINOK>", which is 503 lines. A header without ';' is kept whole,
    // since npos + 1 wraps to 0. An empty base throws std::out_of_range from at(0).
    const std::vector<std::string>& entries = base.Lines();
    const std::string& header = entries.at(0);
    std::vector<std::string> lines{std::to_string(entries.size() - 1),
                                   FoldAccents(header.substr(header.find(';') + 1))};
    for (std::size_t k = 1; k < entries.size(); ++k) {
        lines.push_back(FoldAccents(entries[k]));
    }
    lines.push_back("<FINOK>");
    return lines;
}

void DownloadRuns(benchmark::internal::Benchmark* bench)
{
    bench->ArgName("line_rate")
        ->Arg(0)
        ->Arg(115200)
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

void IdleRuns(benchmark::internal::Benchmark* bench)
{
    bench->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseManualTime()->Unit(
        benchmark::kMillisecond);
}

long ThreadSleeps()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Whole seconds plus nanoseconds over 1e9, so 2 s and 500,000,000 ns give 2.5.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

bool TimeDownloadAgainstStopAndWait(benchmark::State& state, LinkedTerminal& terminal,
                                    const TerminalSimOptions& options, const CFileStringList& base)
{
    const std::vector<std::string> lines = DownloadLines(base);
    const double cpuBefore = ThreadCpuSeconds();
    const long sleepsBefore = ThreadSleeps();
    const auto start = std::chrono::steady_clock::now();
    if (!terminal.Download(base)) {
        state.SkipWithError("download failed");
        return false;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ThreadCpuSeconds() - cpuBefore;
    const long sleeps = ThreadSleeps() - sleepsBefore;

    // The reference simulator is a fresh one, so the sender shares no state with the link's
    // simulator; it is stopped before the sender's result is checked.
    TerminalSim reference(options);
    std::string error;
    if (!reference.Start(error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    const long senderSleepsBefore = ThreadSleeps();
    const StopAndWaitRun sender = StopAndWaitSend(reference.SlavePath(), lines);
    const long senderSleeps = ThreadSleeps() - senderSleepsBefore;
    reference.Stop();
    if (!sender.ok) {
        state.SkipWithError("the stop-and-wait sender failed");
        return false;
    }

    // Example: 503 lines in 5.03 s give 100 acked lines per second, and 0.05 s of thread CPU gives
    // about 99.4 µs per line.
    const double count = static_cast<double>(lines.size());
    state.SetIterationTime(elapsed);
    state.counters["acked_lines_per_s"] = count / elapsed;
    state.counters["stop_and_wait_lines_per_s"] = count / sender.seconds;
    state.counters["over_stop_and_wait"] = elapsed / sender.seconds;
    state.counters["cpu_us_per_line"] = cpu / count * 1e6;
    state.counters["cpu_share"] = cpu / elapsed;
    state.counters["stop_and_wait_cpu_us_per_line"] = sender.cpuSeconds / count * 1e6;
    state.counters["sleeps_per_line"] = static_cast<double>(sleeps) / count;
    state.counters["stop_and_wait_sleeps_per_line"] = static_cast<double>(senderSleeps) / count;
    return true;
}
