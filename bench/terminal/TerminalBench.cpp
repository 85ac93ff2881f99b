// The terminal link against terminal-sim on a pseudo-terminal, without a user interface:
// download throughput unthrottled and at 115200 bit/s, each beside a minimal stop-and-wait
// sender on the same simulator in the same run, and the CPU an idle wait costs. Each figure
// is repeated; read the mean with its spread (stddev, cv).
// Run it from an optimised build:  terminal_bench --benchmark_counters_tabular=true

#include "DownloadRig.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void BM_Download(benchmark::State& state)
{
    TerminalSimOptions options;
    options.lineRate = static_cast<uint32_t>(state.range(0));
    // At the line rate a line costs about 10 ms both ways: fewer of them.
    const CFileStringList base = TicketBase(options.lineRate == 0 ? 10'000 : 500);
    NoProgress progress;
    LinkedTerminal terminal(options, progress, true);
    for (auto _ : state) {
        if (!TimeDownloadAgainstStopAndWait(state, terminal, options, base)) {
            return;
        }
    }
}
BENCHMARK(BM_Download)->Apply(DownloadRuns);

void BM_IdleWait(benchmark::State& state)
{
    TerminalSimOptions options;
    options.silenceFrom = 1;
    NoProgress progress;
    LinkedTerminal terminal(options, progress, false);
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        // Nothing comes: the receive waits out its whole idle time.
        terminal.Port().ReceiveLine(2'000);
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        state.counters["cpu_share_of_a_core"] = (ProcessCpuSeconds() - cpuBefore) / elapsed;
    }
}
BENCHMARK(BM_IdleWait)->Apply(IdleRuns);

}  // namespace

BENCHMARK_MAIN();
