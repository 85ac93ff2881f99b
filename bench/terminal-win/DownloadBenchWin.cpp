// The Windows program's terminal waits under Wine, with its own wait and pump hooks: ten
// seconds of greeting a silent terminal, then 10,000 ticket lines to terminal-sim at 115200
// bit/s through Wine's serial layer. Prints the processor time the process spent greeting
// (over the wall time), and the download's time and its window thread's processor time. Run
// by wine_terminal_driver --bench (ctest --preset windows-bench), which adds wineserver's time
// during the greeting and the download's time over the line-rate bound; the Linux figures are
// console_bench's and terminal_bench's.
#include "settings/CFileStringList.h"
#include "terminal/CSerialPort.h"
#include "terminal/PumpMessages.h"
#include "terminal/TerminalLink.h"
#include "win32/Pump.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

constexpr int kRecords = 10'000;

class NoProgress final : public ProgressSink
{
public:
    void Begin(int) override { }
    void SetPosition(int) override { }
};

constexpr int kGreetingSeconds = 10;

std::string PortOf(const std::string& name)
{
    const char* terminals = std::getenv("DADUDEZ_TERMINALS");
    std::istringstream words(terminals == nullptr ? "" : terminals);
    std::string word;
    while (words >> word) {
        if (word.starts_with(name + "=")) {
            return word.substr(name.size() + 1);
        }
    }
    return {};
}

// A console's worth of terminal link on the named simulator's port; the upload goes nowhere.
struct Terminal
{
    explicit Terminal(const std::string& name)
        : port(PortOf(name))
        , link(
              serial, [this] { return port; }, progress,
              [](const std::vector<std::string>&) { return false; })
    { }

    std::string port;
    CSerialPort serial;
    NoProgress progress;
    TerminalLink link;
};

double Seconds(const FILETIME& time)
{
    return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32)
                               | time.dwLowDateTime)
           / 1e7;
}

double ProcessCpuSeconds()
{
    FILETIME created{}, exited{}, kernel{}, user{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    return Seconds(kernel) + Seconds(user);
}

double ThreadCpuSeconds()
{
    FILETIME created{}, exited{}, kernel{}, user{};
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    return Seconds(kernel) + Seconds(user);
}

void Mark(const char* what)
{
    std::printf("mark=%s\n", what);
    std::fflush(stdout);
}

// The console's greeting of a terminal not yet on its cradle, closed after ten seconds.
bool GreetSilentTerminal()
{
    Terminal silent("silent");
    if (silent.port.empty() || !silent.link.OpenTerminal()) {
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    SetPumpHook([&] {
        PumpPending();
        if (std::chrono::steady_clock::now() - start >= std::chrono::seconds(kGreetingSeconds)) {
            silent.serial.RequestCancel();
        }
    });
    Mark("greeting_begin");
    const double cpuBefore = ProcessCpuSeconds();
    std::string tag;
    silent.link.Handshake(tag);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    Mark("greeting_end");
    SetPumpHook(PumpPending);
    silent.link.CloseTerminal();
    std::printf("greeting_wall_s=%.3f\ngreeting_process_cpu_fraction=%.4f\n", wall, cpu / wall);
    return true;
}

}  // namespace

int main()
{
    // The same base as the Linux benchmark.
    CFileStringList base;
    base.Append("4711;Th\xE9\xE2tre du Ch\xE2telet - Salle Richelieu");
    for (int i = 0; i < kRecords; ++i) {
        base.Append(std::to_string(100'000'000 + i) + ";DUPONT-MARTIN Ren\xE9;Cat\xE9gorie A;Rang 12;0");
    }
    // The program's own waits: the window's messages and the port's event.
    SetPumpHook(PumpPending);
    SetWaitHook(WaitForMessagesOrPort);
    if (!GreetSilentTerminal()) {
        std::fputs("no silent terminal on the line: run through wine_terminal_driver --bench\n", stderr);
        return 1;
    }
    Terminal rate("rate");
    TerminalLink& link = rate.link;
    std::string tag;
    if (rate.port.empty() || !link.OpenTerminal() || !link.Handshake(tag)) {
        std::fputs("no terminal on the line: run through wine_terminal_driver --bench\n", stderr);
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const double threadCpuBefore = ThreadCpuSeconds();
    const bool downloaded = link.DownloadBase(tag, base);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double threadCpu = ThreadCpuSeconds() - threadCpuBefore;
    link.CloseTerminal();
    if (!downloaded) {
        std::fputs("download failed\n", stderr);
        return 1;
    }
    std::printf("lines=%d\nelapsed_s=%.3f\ndownload_window_thread_cpu_fraction=%.4f\n", kRecords + 2, elapsed,
                threadCpu / elapsed);
    return 0;
}
