// Runs a Windows terminal test or benchmark under Wine against terminal-sim in this (Linux)
// process. Each simulator's pseudo-terminal is linked as $WINEPREFIX/dosdevices/comN, so the
// Windows program opens \\.\COMn and talks to it through Wine's serial layer.
//   each kind of TerminalKinds.h, from COM11 in its order (v1=COM11, v2=COM12, ...)
//   refusing  a device that is no serial line        gone  a device that is not there
// DADUDEZ_TERMINALS names them for the program; v1 and v2 write each base they receive to
// $DADUDEZ_TERMINAL_SHARE/v1.txt and v2.txt. For the benchmark (--bench), the program prints
// "elapsed_s=X" after its download from COM14, and the driver prints the time over the line
// bound: the bytes both ways, 10 bits each, at 115200 bit/s.
// Usage: wine_terminal_driver [--bench] WINE_RUN STATE WINE PROGRAM_EXE [ARGS...]
#include "TerminalKinds.h"
#include "TerminalSim.h"

#include "../windows/ShellQuote.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Terminal
{
    std::string name;
    int number;
    TerminalSimOptions options;
};

}  // namespace

// The processor time, in seconds, that the prefix's wineserver has used: Wine's own part of
// what a Windows program costs.
double WineserverCpuSeconds(const std::string& prefix)
{
    double seconds = 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (!name.starts_with("wineserver")) {
            continue;
        }
        std::ifstream environ(entry.path() / "environ", std::ios::binary);
        const std::string variables{std::istreambuf_iterator<char>(environ),
                                    std::istreambuf_iterator<char>()};
        if (variables.find("WINEPREFIX=" + prefix + std::string(1, '\0')) == std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string text{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
        // The fields after the name in parentheses: utime and stime are the 12th and 13th.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        unsigned long long user = 0;
        unsigned long long system = 0;
        for (int i = 1; fields >> field; ++i) {
            if (i == 12) {
                user = std::stoull(field);
            } else if (i == 13) {
                system = std::stoull(field);
                break;
            }
        }
        seconds += static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return seconds;
}

int main(int argc, char** argv)
{
    int first = 1;
    const bool bench = argc > 1 && std::strcmp(argv[1], "--bench") == 0;
    first += bench ? 1 : 0;
    if (argc - first < 4) {
        std::fputs("usage: wine_terminal_driver [--bench] WINE_RUN STATE WINE PROGRAM_EXE [ARGS...]\n",
                   stderr);
        return 2;
    }
    std::ifstream prefixFile(std::string(argv[first + 1]) + "/prefix");
    std::string prefix;
    std::getline(prefixFile, prefix);
    if (prefix.empty()) {
        std::fputs("wine_terminal_driver: no Wine prefix for this run\n", stderr);
        return 1;
    }
    std::string share = (std::filesystem::temp_directory_path() / "dadudez-wine-terminal-XXXXXX").string();
    if (mkdtemp(share.data()) == nullptr) {
        return 1;
    }
    std::vector<Terminal> terminals;
    int number = 11;
    for (const std::string& kind : TerminalKinds()) {
        Terminal& terminal = terminals.emplace_back(Terminal{kind, number++, TerminalOfKind(kind)});
        if (kind == "v1" || kind == "v2") {
            terminal.options.baseOut = share + "/" + kind + ".txt";
        }
    }
    std::vector<std::unique_ptr<TerminalSim>> sims;
    std::string names;
    for (const Terminal& terminal : terminals) {
        auto& sim = sims.emplace_back(std::make_unique<TerminalSim>(terminal.options));
        std::string error;
        const std::string device = "com" + std::to_string(terminal.number);
        if (!sim->Start(error) || !sim->LinkAs(prefix + "/dosdevices", device, error)) {
            std::fprintf(stderr, "wine_terminal_driver: %s\n", error.c_str());
            return 1;
        }
        names += terminal.name + "=COM" + std::to_string(terminal.number) + " ";
    }
    // Two ports with no terminal: one whose device is there but is no serial line, so it
    // refuses the port's settings, and one whose device is gone.
    std::error_code ignored;
    for (const auto& [name, target] :
         {std::pair{"refusing", "/dev/null"}, std::pair{"gone", "/nonexistent/ttyUSB9"}}) {
        const std::string device = prefix + "/dosdevices/com" + std::to_string(number);
        std::filesystem::remove(device, ignored);
        std::filesystem::create_symlink(target, device, ignored);
        names += std::string(name) + "=COM" + std::to_string(number++) + " ";
    }
    setenv("DADUDEZ_TERMINALS", names.c_str(), 1);
    setenv("DADUDEZ_TERMINAL_SHARE", share.c_str(), 1);

    std::string command;
    for (int i = first; i < argc; ++i) {
        command += ShellQuoted(argv[i]) + " ";
    }
    TerminalSim& rate = *sims[static_cast<std::size_t>(
        std::find(TerminalKinds().begin(), TerminalKinds().end(), "rate") - TerminalKinds().begin())];
    const uint64_t before = rate.BytesHeard() + rate.BytesSent();
    int status = 0;
    if (bench) {
        FILE* output = popen(command.c_str(), "r");
        char line[256];
        double elapsed = 0;
        double greetingCpu = 0;
        double greetingWall = 0;
        double serverAtStart = 0;
        double serverDuring = 0;
        while (output != nullptr && std::fgets(line, sizeof line, output) != nullptr) {
            std::fputs(line, stdout);
            std::sscanf(line, "elapsed_s=%lf", &elapsed);
            std::sscanf(line, "greeting_wall_s=%lf", &greetingWall);
            std::sscanf(line, "greeting_process_cpu_fraction=%lf", &greetingCpu);
            // The program's lines end in CR LF.
            const std::string_view text(line);
            if (text.starts_with("mark=greeting_begin")) {
                serverAtStart = WineserverCpuSeconds(prefix);
            } else if (text.starts_with("mark=greeting_end")) {
                serverDuring = WineserverCpuSeconds(prefix) - serverAtStart;
            }
        }
        if (greetingWall > 0) {
            std::printf("greeting_cpu_fraction_with_wineserver=%.4f\n",
                        greetingCpu + serverDuring / greetingWall);
        }
        status = output == nullptr ? -1 : pclose(output);
        const uint64_t bytes = rate.BytesHeard() + rate.BytesSent() - before;
        const double bound = static_cast<double>(bytes) * 10.0 / 115200.0;
        if (elapsed > 0) {
            std::printf("bytes=%llu line_bound_s=%.3f elapsed_s=%.3f elapsed_over_bound=%.4f\n",
                        static_cast<unsigned long long>(bytes), bound, elapsed, elapsed / bound);
        }
    } else {
        status = std::system(command.c_str());
    }
    for (auto& sim : sims) {
        sim->Stop();
    }
    std::filesystem::remove_all(share);
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
