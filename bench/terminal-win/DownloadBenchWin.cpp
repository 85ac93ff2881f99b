// The Windows download at a real line rate: 10,000 ticket lines to terminal-sim at 115200
// bit/s through Wine's serial layer, timed. Run by wine_terminal_driver --bench (ctest
// --preset windows-bench), which counts the bytes on the line and prints the time over the
// line-rate bound beside it; the Linux figure is terminal_bench's BM_Download/line_rate:115200.
#include "settings/CFileStringList.h"
#include "terminal/CSerialPort.h"
#include "terminal/TerminalLink.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

constexpr int kRecords = 10'000;

class NoProgress final : public ProgressSink {
public:
    void Begin(int) override {}
    void SetPosition(int) override {}
};

std::string RatePort()
{
    const char* terminals = std::getenv("DADUDEZ_TERMINALS");
    std::istringstream words(terminals == nullptr ? "" : terminals);
    std::string word;
    while (words >> word) {
        if (word.starts_with("rate=")) {
            return word.substr(5);
        }
    }
    return {};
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
    const std::string port = RatePort();
    CSerialPort serial;
    NoProgress progress;
    CFileStringList remembered;
    TerminalLink link(
        serial, [&] { return port; }, progress, [](const std::vector<std::string>&) { return false; }, remembered);
    std::string tag;
    if (port.empty() || !link.OpenTerminal() || !link.Handshake(tag)) {
        std::fputs("no terminal on the line: run through wine_terminal_driver --bench\n", stderr);
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const bool downloaded = link.DownloadBase(tag, base);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    link.CloseTerminal();
    if (!downloaded) {
        std::fputs("download failed\n", stderr);
        return 1;
    }
    std::printf("lines=%d\nelapsed_s=%.3f\n", kRecords + 2, elapsed);
    return 0;
}
