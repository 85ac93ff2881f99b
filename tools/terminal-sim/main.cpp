// terminal-sim: a ticket-reading terminal on its cradle behind a pseudo-terminal, linked
// as COMn in a ports folder for the program to find through DADUDEZ_PORTS_DIR.

#include "TerminalSim.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace {

// Printed whole to standard output for --help, and appended to standard error after a usage error
// such as an unknown option or a missing --ports-dir or --name.
const char* const kUsage = R"(Usage: terminal-sim --ports-dir DIR --name COMn [options]

Plays a ticket-reading terminal on its cradle at the far end of a pseudo-terminal, which
it links as DIR/COMn. Run the program with DADUDEZ_PORTS_DIR=DIR to see it as port COMn.
Stops on SIGINT or SIGTERM.

Options:
  --ports-dir DIR           folder to put the link in (required)
  --name COMn               name of the link (required)
  --version 1|2             protocol version the terminal speaks (default 1)
  --checks FILE             check lines to upload, one a line (see README.md)
  --count TEXT              count line to announce in place of the number of checks
  --count-zero              with no checks, announce 0 instead of "<NOUPLOAD>"
  --base-out FILE           write every ticket base received to FILE
  --cradle-speed BPS        speed the cradle starts at (default 115200)
  --line-rate BPS           pace the line at BPS bit/s (default: unthrottled)
  --silence-from K          send nothing from the terminal's K-th line on
  --cut-at K                send half the K-th line without its carriage return, then nothing
  --err-at K                send "<ERR>" as the K-th line
  --wrong-ack-at K          send a wrong acknowledgement as the K-th line
  --trailing-space-from K   end the K-th line and every later one with a space
  --hang-up-at K            hang up instead of sending the K-th line
  --verbose                 print every line on standard error
  --help                    show this text
)";

// Appends each non-blank line of the file to checks and returns false only when the file cannot be
// opened, so an empty file yields no checks and counts as success.
bool ReadChecks(const std::string& path, std::vector<std::string>& checks)
{
    // The file is opened in binary mode, so Windows line endings reach the loop intact and the
    // carriage return is removed by hand below.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The emptiness check comes after the carriage return is stripped, so a line holding only
        // "\r" is skipped as blank.
        if (!line.empty()) {
            checks.push_back(line);
        }
    }
    return true;
}

// Accepts only a whole non-negative decimal: "12x" fails because end stops at 'x', "-3" fails the
// sign test, and "" fails outright.
bool ParseNumber(const std::string& text, long long& out)
{
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    // strtoll skips leading whitespace and accepts a leading '+', so " 5" and "+5" pass. On
    // overflow it returns LLONG_MAX, which the 0x7FFFFFFF cap in main then rejects.
    return !text.empty() && *end == '\0' && out >= 0;
}

}  // namespace

int main(int argc, char** argv)
{
    TerminalSimOptions options;
    std::string portsDir;
    std::string name;
    std::string checksFile;

    // Options that take free text are stored as given. The numeric table below is consulted only
    // when an option is not found here.
    const std::map<std::string, std::function<bool(const std::string&)>> valued = {
        {"--ports-dir",
         [&](const std::string& v) {
             portsDir = v;
             return true;
         }},
        {"--name",
         [&](const std::string& v) {
             name = v;
             return true;
         }},
        {"--checks",
         [&](const std::string& v) {
             checksFile = v;
             return true;
         }},
        {"--count",
         [&](const std::string& v) {
             options.countLine = v;
             return true;
         }},
        {"--base-out",
         [&](const std::string& v) {
             options.baseOut = v;
             return true;
         }},
    };
    const std::map<std::string, std::function<void(long long)>> numeric = {
        {"--version", [&](long long v) { options.version = static_cast<int>(v); }},
        {"--cradle-speed", [&](long long v) { options.cradleSpeed = static_cast<uint32_t>(v); }},
        {"--line-rate", [&](long long v) { options.lineRate = static_cast<uint32_t>(v); }},
        {"--silence-from", [&](long long v) { options.silenceFrom = static_cast<int>(v); }},
        {"--cut-at", [&](long long v) { options.cutAt = static_cast<int>(v); }},
        {"--err-at", [&](long long v) { options.errAt = static_cast<int>(v); }},
        {"--wrong-ack-at", [&](long long v) { options.wrongAckAt = static_cast<int>(v); }},
        {"--trailing-space-from", [&](long long v) { options.trailingSpaceFrom = static_cast<int>(v); }},
        {"--hang-up-at", [&](long long v) { options.hangUpAt = static_cast<int>(v); }},
    };

    // Options are taken in any order. A later repeat of an option overwrites the earlier value.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--count-zero") {
            options.countZeroWhenEmpty = true;
            continue;
        }
        if (arg == "--verbose") {
            options.verbose = true;
            continue;
        }
        const auto text = valued.find(arg);
        const auto number = numeric.find(arg);
        // The value is always the next argument, whatever it looks like: "--name --verbose" sets
        // the name to "--verbose". Only a valued option in last place, or an unknown option, fails
        // here.
        if ((text == valued.end() && number == numeric.end()) || i + 1 == argc) {
            std::fprintf(stderr, "terminal-sim: unknown option or missing value: %s\n%s", arg.c_str(),
                         kUsage);
            return 2;
        }
        const std::string value = argv[++i];
        long long parsed = 0;
        if (text != valued.end()) {
            text->second(value);
        } else if (ParseNumber(value, parsed) && parsed <= 0x7FFFFFFF) {
            number->second(parsed);
        } else {
            std::fprintf(stderr, "terminal-sim: %s needs a number, not \"%s\"\n", arg.c_str(), value.c_str());
            return 2;
        }
    }
    // These are checked only after the whole command line is read, since the required options may
    // appear anywhere in it.
    if (portsDir.empty() || name.empty()) {
        std::fprintf(stderr, "terminal-sim: --ports-dir and --name are required\n%s", kUsage);
        return 2;
    }
    // ParseNumber accepts any non-negative number, so the version's range is enforced here. Exit
    // code 2 marks usage errors and 1 marks runtime failures.
    if (options.version != 1 && options.version != 2) {
        std::fprintf(stderr, "terminal-sim: --version is 1 or 2\n");
        return 2;
    }
    if (!checksFile.empty() && !ReadChecks(checksFile, options.checks)) {
        std::fprintf(stderr, "terminal-sim: cannot read %s\n", checksFile.c_str());
        return 1;
    }

    // The signals are taken by sigwait below, so block them before any thread starts.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    TerminalSim sim(options);
    std::string error;
    // Short-circuiting means LinkAs runs only after Start succeeds. The error string is filled by
    // whichever call fails.
    if (!sim.Start(error) || !sim.LinkAs(portsDir, name, error)) {
        std::fprintf(stderr, "terminal-sim: %s\n", error.c_str());
        return 1;
    }
    std::printf("terminal-sim: %s/%s -> %s (version %d, %zu checks, cradle at %u bit/s)\n", portsDir.c_str(),
                name.c_str(), sim.SlavePath().c_str(), options.version, options.checks.size(),
                options.cradleSpeed);
    // Standard output may be fully buffered when it is not a terminal. Flushing makes this ready
    // line visible to a reading process before main blocks in sigwait.
    std::fflush(stdout);
    int signal = 0;
    // SIGINT and SIGTERM are blocked, so they do not kill the process. sigwait returns once either
    // is pending, which lets Stop run before exit.
    sigwait(&stopSignals, &signal);
    sim.Stop();
    return 0;
}
