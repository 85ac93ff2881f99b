/*
 * Command-line front end of the HTTPS service simulator. It parses the options and fault switches
 * into ServiceSim::Options and a list of SimFault records, starts a ServiceSim, and blocks until
 * SIGINT or SIGTERM, then stops it. Every option takes exactly one value. Fault switches with the
 * same scope are merged into one SimFault by FaultFor, so one scope may carry a status, a delay
 * and a body at once. --make-certs is a separate mode that writes test certificates and exits.
 */
#include "ServiceSim.h"
#include "TestCertificates.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Printed to standard output by --help or -h, which exits with 0 before any later argument is
// read.
const char* const kUsage =
    "usage: service-sim --port N --data DIR --cert FILE --key FILE [--host ADDR] [--log FILE]\n"
    "                   [fault switches...]\n"
    "       service-sim --make-certs DIR\n"
    "\n"
    "Serves the ticketing web service over HTTPS from the fixture folder DIR until it\n"
    "receives SIGINT or SIGTERM. --port 0 picks a free port and prints it. --log - logs\n"
    "every request to standard output.\n"
    "\n"
    "Fault switches; SCOPE is OP (every request of operation OP, the value of p; 11 is the\n"
    "probe; 0 is every request) or OP:N (only the N-th request of OP). Switches with the\n"
    "same SCOPE combine.\n"
    "  --content-type SCOPE=VALUE   send this Content-Type\n"
    "  --no-content-type SCOPE      send no Content-Type\n"
    "  --status SCOPE=CODE          send this HTTP status\n"
    "  --delay SCOPE=MS             wait MS milliseconds before answering\n"
    "  --body SCOPE=FILE            send FILE's bytes as the body\n"
    "  --cut SCOPE                  declare a Content-Length, send half the body, close\n"
    "  --cut-chunked SCOPE          send half the body chunked, close without the last chunk\n"
    "  --cut-close SCOPE            send half the body with no length, close without close_notify\n"
    "  --redirect SCOPE=LOCATION    answer 302 with this Location\n"
    "\n"
    "--make-certs DIR writes a test CA and server certificates into DIR (see README.md).\n";

// Every error path of main goes through here, so any failure exits with 2, apart from the 0 of
// --help, --make-certs and a signalled stop.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "service-sim: %s\n", message.c_str());
    return 2;
}

bool ParseInt(const std::string& text, int& value)
{
    // Accepts only 1 to 9 decimal digits, so atoi cannot overflow an int (the largest is
    // 999999999), and signs, spaces and empty text are refused; a leading zero is allowed, so
    // "007" gives 7.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::atoi(text.c_str());
    return true;
}

// Finds or adds the fault of one scope, so that several switches on it combine.
SimFault* FaultFor(std::vector<SimFault>& faults, const std::string& scope)
{
    // With no colon, substr takes the whole text and nth stays 0, which means every request of the
    // operation; "*" becomes operation 0, the same as "0". Example: "3:2" gives operation 3, nth
    // 2, while "3:" fails because ParseInt refuses empty text.
    const size_t colon = scope.find(':');
    const std::string operationText = scope.substr(0, colon);
    int operation = 0;
    int nth = 0;
    if (!(operationText == "*" || ParseInt(operationText, operation))
        || (colon != std::string::npos && !ParseInt(scope.substr(colon + 1), nth))) {
        return nullptr;
    }
    // "3" and "3:0" land on the same record, because both give nth 0.
    for (SimFault& fault : faults) {
        if (fault.operation == operation && fault.nth == nth) {
            return &fault;
        }
    }
    // The pointer points into the vector, so it stays valid only until the next emplace_back;
    // ApplySwitch uses it before FaultFor can be called again.
    SimFault& fault = faults.emplace_back();
    fault.operation = operation;
    fault.nth = nth;
    return &fault;
}

bool ApplySwitch(const std::string& name, const std::string& argument, std::vector<SimFault>& faults)
{
    // The first '=' splits scope from value, so a value may itself hold '=' but a scope may not.
    const size_t equals = argument.find('=');
    const bool takesValue =
        name != "--no-content-type" && name != "--cut" && name != "--cut-chunked" && name != "--cut-close";
    // Switches that take a value need an '=', and the four value-less ones must have none; e.g.
    // "--status 3" and "--cut 3=x" are both refused here.
    if (takesValue == (equals == std::string::npos)) {
        return false;
    }
    // With no '=', substr(0, npos) makes the whole argument the scope.
    SimFault* fault = FaultFor(faults, argument.substr(0, equals));
    if (fault == nullptr) {
        return false;
    }
    const std::string value = takesValue ? argument.substr(equals + 1) : std::string();
    int number = 0;
    if (name == "--content-type") {
        fault->contentType = value;
    } else if (name == "--no-content-type") {
        fault->noContentType = true;
    } else if (name == "--status") {
        if (!ParseInt(value, number)) {
            return false;
        }
        fault->status = number;
    } else if (name == "--delay") {
        if (!ParseInt(value, number)) {
            return false;
        }
        fault->delay = std::chrono::milliseconds(number);
    } else if (name == "--body") {
        // The file is read whole, in binary mode, at parse time, so later changes to it do not
        // reach the simulator; a file that cannot be opened makes the switch fail.
        std::ifstream file(value, std::ios::binary);
        if (!file) {
            return false;
        }
        fault->body = std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } else if (name == "--cut") {
        fault->cut = SimCut::ContentLength;
    } else if (name == "--cut-chunked") {
        fault->cut = SimCut::Chunked;
    } else if (name == "--cut-close") {
        fault->cut = SimCut::Close;
    } else if (name == "--redirect") {
        fault->location = value;
    } else {
        // An unknown switch name ends up here, so main reports any unrecognised option as a bad
        // switch.
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    ServiceSim::Options options;
    // -1 marks the port as not given; 0 is valid and picks a free port, so the required check
    // below tests for a negative value.
    options.port = -1;
    std::vector<SimFault> faults;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Every option consumes the next argument, even a value-less fault switch such as --cut,
        // whose argument is then just the scope.
        if (i + 1 >= argc) {
            return Fail(name + " needs a value (see --help)");
        }
        const std::string value = argv[++i];
        // Handled at once: the options after it are not parsed, and nothing is served.
        if (name == "--make-certs") {
            const std::optional<TestCertificates> certificates = MakeTestCertificates(value);
            if (!certificates) {
                return Fail("cannot write the certificates into " + value);
            }
            std::printf("CA: %s\ncertificate: %s\nkey: %s\n", certificates->caCert.c_str(),
                        certificates->leafCert.c_str(), certificates->leafKey.c_str());
            return 0;
        }
        if (name == "--port") {
            // ParseInt refuses signs, so only the upper bound needs checking.
            if (!ParseInt(value, options.port) || options.port > 65535) {
                return Fail("bad port " + value);
            }
        } else if (name == "--data") {
            options.dataDir = value;
        } else if (name == "--cert") {
            options.certFile = value;
        } else if (name == "--key") {
            options.keyFile = value;
        } else if (name == "--host") {
            options.host = value;
        } else if (name == "--log") {
            options.logFile = value;
        } else if (!ApplySwitch(name, value, faults)) {
            return Fail("bad switch " + name + " " + value + " (see --help)");
        }
    }
    // Checked after the loop, so the options may come in any order.
    if (options.port < 0 || options.dataDir.empty() || options.certFile.empty() || options.keyFile.empty()) {
        return Fail("--port, --data, --cert and --key are required (see --help)");
    }

    // The answering threads inherit this mask, so only sigwait below sees the signals.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before the simulator starts any thread, so that its threads inherit the mask.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Faults are added before Start, in the order their scopes first appeared on the command line.
    ServiceSim sim(options);
    for (const SimFault& fault : faults) {
        sim.AddFault(fault);
    }
    if (!sim.Start()) {
        return Fail(sim.Error());
    }
    // Port() is printed rather than the option so that --port 0 shows the port actually picked;
    // the flush lets a parent reading a pipe see the line at once.
    std::printf("service-sim: listening on https://localhost:%d\n", sim.Port());
    std::fflush(stdout);
    int received = 0;
    // Both signals are blocked, so they wait here instead of ending the process, and Stop runs
    // before exit.
    sigwait(&signals, &received);
    sim.Stop();
    return 0;
}
