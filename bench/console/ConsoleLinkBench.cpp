// The terminal link inside the console, as during a flow: the console shown with its status
// blinking and its message pump installed. A download through the console's progress bar,
// unthrottled and at 115200 bit/s, beside the same download by the terminal code alone (no
// pump, no bar) and by a minimal stop-and-wait sender, all on the same simulator in the
// same run; and the CPU the greeting of a silent terminal costs. Each figure is repeated;
// read the mean with its spread (stddev, cv).

#include "DownloadRig.h"
#include "qt/DlMenu.h"
#include "flows/ThrottledProgress.h"
#include "qt/ProgressBarWidget.h"
#include "terminal/PumpMessages.h"
#include "qt/MessagePump.h"

#include <QProgressBar>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

namespace {

// The console on screen with its status message blinking.
class ShownConsole
{
public:
    explicit ShownConsole(const std::string& status)
        : m_console(ConsoleSession{std::filesystem::temp_directory_path().string() + "/", "guichet", "s3cret",
                                   false, Endpoints{}})
    {
        m_console.show();
        m_console.ShowStatus(status);
    }

    QProgressBar* Bar() { return m_console.findChild<QProgressBar*>(QStringLiteral("progressBar")); }

private:
    DlMenu m_console;
};

// The same download with no pump installed and no bar to move: the terminal code alone.
double DownloadAlone(const TerminalSimOptions& options, const CFileStringList& base)
{
    SetPumpHook({});
    SetWaitHook({});
    double seconds = -1;
    {
        NoProgress progress;
        LinkedTerminal terminal(options, progress, true);
        const auto start = std::chrono::steady_clock::now();
        if (terminal.Download(base)) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    InstallMessagePump();
    return seconds;
}

void BM_ConsoleDownload(benchmark::State& state)
{
    TerminalSimOptions options;
    options.lineRate = static_cast<uint32_t>(state.range(0));
    const CFileStringList base = TicketBase(options.lineRate == 0 ? 10'000 : 500);
    ShownConsole console("Mise \xE0 jour en cours");
    ProgressBarWidget bar(console.Bar());
    ThrottledProgress progress(bar);
    LinkedTerminal terminal(options, progress, true);
    for (auto _ : state) {
        if (!TimeDownloadAgainstStopAndWait(state, terminal, options, base)) {
            return;
        }
        const double alone = DownloadAlone(options, base);
        if (alone <= 0) {
            state.SkipWithError("download without the pump failed");
            return;
        }
        const double lines = static_cast<double>(DownloadLines(base).size());
        state.counters["alone_lines_per_s"] = lines / alone;
        state.counters["over_terminal_alone"] = lines / alone / state.counters["acked_lines_per_s"];
    }
}
BENCHMARK(BM_ConsoleDownload)->Apply(DownloadRuns);

// The greeting of a terminal that does not answer, as the console shows it during its
// one-minute window, cut short after ten seconds (long enough that the console's first
// paint and one late wake-up do not stand out).
void BM_ConsoleGreetingSilentTerminal(benchmark::State& state)
{
    TerminalSimOptions options;
    options.silenceFrom = 1;
    ShownConsole console("Veuillez connecter le terminal de lecture");
    NoProgress progress;
    LinkedTerminal terminal(options, progress, false);
    // The console's first paints and the libraries' first calls are not the wait's.
    const auto greet = [&terminal](int ms) {
        QTimer::singleShot(ms, [&terminal] { terminal.Port().RequestCancel(); });
        std::string tag;
        terminal.Link().Handshake(tag);
    };
    const auto openAgain = [&terminal] {
        // The cancel stays raised until the port opens again.
        terminal.Link().CloseTerminal();
        terminal.Link().OpenTerminal();
    };
    greet(1000);
    openAgain();
    for (auto _ : state) {
        const double processBefore = ProcessCpuSeconds();
        const double threadBefore = ThreadCpuSeconds();
        const long sleepsBefore = ThreadSleeps();
        const auto start = std::chrono::steady_clock::now();
        greet(10'000);
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        state.counters["cpu_share_of_a_core"] = (ProcessCpuSeconds() - processBefore) / elapsed;
        state.counters["ui_thread_cpu_share"] = (ThreadCpuSeconds() - threadBefore) / elapsed;
        state.counters["ui_thread_sleeps_per_s"] =
            static_cast<double>(ThreadSleeps() - sleepsBefore) / elapsed;
        state.PauseTiming();
        openAgain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConsoleGreetingSilentTerminal)->Apply(IdleRuns);

}  // namespace
