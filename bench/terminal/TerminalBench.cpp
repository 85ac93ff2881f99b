// The terminal link against terminal-sim on a pseudo-terminal: download throughput with
// and without a real line rate, and the CPU an idle wait costs.

#include "TerminalSim.h"
#include "settings/CFileStringList.h"
#include "terminal/CSerialPort.h"
#include "terminal/TerminalLink.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sys/resource.h>

namespace
{

constexpr int kRecords = 10'000;

class NoProgress final : public ProgressSink {
public:
    void Begin(int) override {}
    void SetPosition(int) override {}
};

// terminal-sim linked as COM7 in a fresh ports folder, and the port connected to it.
class Bench {
public:
    // greet: whether to run the handshake after opening the port.
    Bench(const TerminalSimOptions& options, bool greet)
        : m_sim(options)
        , m_link(
              m_port, [] { return std::string("COM7"); }, m_progress, [](const std::vector<std::string>&) { return false; },
              m_remembered)
    {
        std::string folder = (std::filesystem::temp_directory_path() / "dadudez-bench-XXXXXX").string();
        std::string error;
        if (mkdtemp(folder.data()) == nullptr || !m_sim.Start(error) || !m_sim.LinkAs(folder, "COM7", error)) {
            throw std::runtime_error("terminal-sim: " + error);
        }
        m_folder = folder;
        setenv("DADUDEZ_PORTS_DIR", folder.c_str(), 1);
        if (!m_link.OpenTerminal() || (greet && !m_link.Handshake(m_tag))) {
            throw std::runtime_error("no terminal on the line");
        }
    }

    ~Bench()
    {
        m_link.CloseTerminal();
        m_sim.Stop();
        std::filesystem::remove_all(m_folder);
    }

    TerminalSim& Sim() { return m_sim; }
    CSerialPort& Port() { return m_port; }
    bool Download(const CFileStringList& base) { return m_link.DownloadBase(m_tag, base); }

private:
    TerminalSim m_sim;
    std::filesystem::path m_folder;
    CSerialPort m_port;
    NoProgress m_progress;
    CFileStringList m_remembered;
    TerminalLink m_link;
    std::string m_tag;
};

CFileStringList TicketBase()
{
    CFileStringList base;
    base.Append("4711;Th\xE9\xE2tre du Ch\xE2telet - Salle Richelieu");
    for (int i = 0; i < kRecords; ++i) {
        base.Append(std::to_string(100'000'000 + i) + ";DUPONT-MARTIN Ren\xE9;Cat\xE9gorie A;Rang 12;0");
    }
    return base;
}

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Times one download of the base as the benchmark's iteration; nothing when it failed.
std::optional<double> TimedDownload(Bench& bench, const CFileStringList& base, benchmark::State& state)
{
    const auto start = std::chrono::steady_clock::now();
    if (!bench.Download(base)) {
        state.SkipWithError("download failed");
        return std::nullopt;
    }
    const double elapsed = Seconds(std::chrono::steady_clock::now() - start);
    state.SetIterationTime(elapsed);
    return elapsed;
}

void BM_DownloadUnthrottled(benchmark::State& state)
{
    Bench bench({}, true);
    const CFileStringList base = TicketBase();
    for (auto _ : state) {
        const std::optional<double> elapsed = TimedDownload(bench, base, state);
        if (!elapsed) {
            return;
        }
        // The count, the header and the records, each acknowledged.
        state.counters["acked_lines_per_s"] = (kRecords + 2) / *elapsed;
    }
}
BENCHMARK(BM_DownloadUnthrottled)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DownloadAt115200(benchmark::State& state)
{
    TerminalSimOptions options;
    options.lineRate = 115200;
    Bench bench(options, true);
    const CFileStringList base = TicketBase();
    for (auto _ : state) {
        const uint64_t before = bench.Sim().BytesHeard() + bench.Sim().BytesSent();
        const std::optional<double> elapsed = TimedDownload(bench, base, state);
        if (!elapsed) {
            return;
        }
        const uint64_t bytes = bench.Sim().BytesHeard() + bench.Sim().BytesSent() - before;
        const double bound = static_cast<double>(bytes) * 10.0 / 115200.0;
        state.counters["line_bound_s"] = bound;
        state.counters["elapsed_over_bound"] = *elapsed / bound;
    }
}
BENCHMARK(BM_DownloadAt115200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

double ProcessCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_IdleWait10s(benchmark::State& state)
{
    TerminalSimOptions options;
    options.silenceFrom = 1;
    Bench bench(options, false);
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        // Nothing comes: the receive waits out its whole idle time.
        bench.Port().ReceiveLine(10'000);
        const double elapsed = Seconds(std::chrono::steady_clock::now() - start);
        state.SetIterationTime(elapsed);
        state.counters["cpu_share_of_a_core"] = (ProcessCpuSeconds() - cpuBefore) / elapsed;
    }
}
BENCHMARK(BM_IdleWait10s)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
