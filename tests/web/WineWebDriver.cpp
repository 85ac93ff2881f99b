// Runs a Windows web test program under Wine against servers in this (Linux) process: one
// simulator per test certificate, and raw TLS servers made on demand. The test drives them
// over plain loopback connections to one control port:
//   "sim NAME ROUTE[?QUERY]"  does what the simulator's control route (SimControl.h) would
//                             and answers "<length>\n" and the text
//   a RawScriptLine           starts a raw server playing it, answers its port (0 when
//                             refused), then each "sent" by the bytes streamed so far; the
//                             server lives as long as the connection
// With --add-root, the test CA goes into the prefix's Root store first, through
// add_root_certificate.exe, and DADUDEZ_TEST_CA_IN_ROOT_STORE says so to the tests.
// Usage: wine_web_driver [--add-root ADD_ROOT_CERTIFICATE_EXE] WINE_RUN STATE WINE TEST_EXE [ARGS...]
#include "QueryParser.h"
#include "RawTlsServer.h"
#include "SimControl.h"
#include "WebTestSupport.h"

#include "../windows/ShellQuote.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Joins the words into one shell command, each word quoted, and runs it; a child that did not exit
// normally, for example one killed by a signal, counts as status 1.
int Run(const std::vector<std::string>& words)
{
    std::string command;
    for (const std::string& word : words) {
        command += ShellQuoted(word) + " ";
    }
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// Reads one byte at a time so nothing past the newline is taken from the socket; it returns false
// when the peer closes or fails before a newline, leaving the partial text in line.
bool ReadLine(int socketFd, std::string& line)
{
    line.clear();
    char byte = 0;
    while (recv(socketFd, &byte, 1, 0) == 1) {
        if (byte == '\n') {
            return true;
        }
        line += byte;
    }
    return false;
}

// MSG_NOSIGNAL keeps a write to a closed connection from raising SIGPIPE and ending the driver.
void WriteLine(int socketFd, const std::string& line)
{
    const std::string sent = line + "\n";
    send(socketFd, sent.data(), sent.size(), MSG_NOSIGNAL);
}

using Sims = std::map<std::string, std::unique_ptr<ServiceSim>>;

// Maps one control target onto the in-process simulator and answers with the words the tests
// compare against: a fault query that does not describe a fault answers "refused", and an unknown
// route answers "unknown".
std::string SimCommand(ServiceSim& sim, const std::string& target)
{
    const std::size_t question = target.find('?');
    const std::string route = target.substr(0, question);
    if (route == "fault") {
        const std::optional<SimFault> fault =
            FaultFromQuery(ParseQuery(question == std::string::npos ? "" : target.substr(question + 1)));
        if (!fault) {
            return "refused";
        }
        sim.AddFault(*fault);
        return "added";
    }
    if (route == "clear-faults") {
        sim.ClearFaults();
        return "cleared";
    }
    if (route == "clear-records") {
        sim.ClearRecords();
        return "cleared";
    }
    if (route == "requests") {
        return RequestsText(sim.Requests());
    }
    return route == "uploaded" ? IdsText(sim.UploadedIds()) : "unknown";
}

// The raw server is owned here, so it is destroyed, and its port closed, once the control
// connection ends and this returns. A line that does not parse answers port 0 and skips the loop.
void PlayRaw(int client, const std::string& line)
{
    std::unique_ptr<RawTlsServer> server;
    if (const std::optional<RawScript> script = ParseRawScriptLine(line)) {
        const auto [cert, key] = CertificateFiles(script->certificate);
        server = std::make_unique<RawTlsServer>(*script, cert, key);
    }
    WriteLine(client, std::to_string(server ? server->Port() : 0));
    std::string next;
    while (server && ReadLine(client, next)) {
        // A line other than "sent" answers "?" without ending the session.
        WriteLine(client, next == "sent" ? std::to_string(server->Sent()) : "?");
    }
}

// Handles one control connection on its own thread and closes it after answering. A line starting
// with "sim " is a simulator command, answered with its length, a newline and then the text with
// no newline after it. Any other line is taken as a raw script.
void Control(int client, Sims& sims)
{
    std::string line;
    if (ReadLine(client, line)) {
        if (line.starts_with("sim ")) {
            // For "sim trusted requests", the name runs from index 4 to the next space and the
            // rest is the target; with no second space the answer is "unknown".
            const std::size_t space = line.find(' ', 4);
            const auto sim = sims.find(line.substr(4, space - 4));
            const std::string text = sim == sims.end() || space == std::string::npos
                                         ? "unknown"
                                         : SimCommand(*sim->second, line.substr(space + 1));
            WriteLine(client, std::to_string(text.size()));
            send(client, text.data(), text.size(), MSG_NOSIGNAL);
        } else {
            PlayRaw(client, line);
        }
    }
    close(client);
}

// Takes control connections on loopback until stopped.
class ControlPort
{
public:
    // Binding to port 0 lets the system pick a free loopback port, which getsockname reads back.
    // If any step fails, m_port stays 0 and no thread starts, and main treats that as fatal.
    explicit ControlPort(Sims& sims)
        : m_sims(sims)
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
            && listen(m_listener, 16) == 0
            && getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            m_port = ntohs(address.sin_port);
            m_thread = std::thread([this] { Accept(); });
        }
    }
    // Stops the accept loop first, then waits for every connection thread. Each of those ends only
    // when its client closes, so a raw session still open holds up shutdown.
    ~ControlPort()
    {
        m_stopping = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        for (std::thread& connection : m_connections) {
            connection.join();
        }
        close(m_listener);
    }
    int Port() const { return m_port; }

private:
    // The poll has a 100 ms timeout, so the stop flag is seen within that time instead of the loop
    // blocking in accept.
    void Accept()
    {
        while (!m_stopping) {
            pollfd watch{m_listener, POLLIN, 0};
            if (poll(&watch, 1, 100) > 0) {
                const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    // Each connection gets its own thread, and every thread works on the same map
                    // of simulators.
                    m_connections.emplace_back(Control, client, std::ref(m_sims));
                }
            }
        }
    }

    Sims& m_sims;
    int m_listener = -1;
    int m_port = 0;
    // It is atomic because the destructor writes it while the accept thread reads it.
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
    // Only the accept thread appends to it, and the destructor walks it only after joining that
    // thread.
    std::vector<std::thread> m_connections;
};

}  // namespace

int main(int argc, char** argv)
{
    // --add-root is taken as the option only when it comes first and is followed by its path.
    std::vector<std::string> words(argv + 1, argv + argc);
    std::string addRoot;
    if (words.size() >= 2 && words[0] == "--add-root") {
        addRoot = words[1];
        words.erase(words.begin(), words.begin() + 2);
    }
    // After the option, the first four words are required; the whole list is run as the test
    // command.
    if (words.size() < 4) {
        std::fputs("usage: wine_web_driver [--add-root ADD_ROOT_CERTIFICATE_EXE] WINE_RUN STATE WINE "
                   "TEST_EXE [ARGS...]\n",
                   stderr);
        return 2;
    }
    Sims sims;
    std::string ports;
    // Starts one simulator per test certificate, each on its own port. ports collects "name=port "
    // words, the form RemoteSim's lookup splits on spaces and '='.
    for (const std::string& name : CertificateNames()) {
        const auto [cert, key] = CertificateFiles(name);
        auto& sim = sims[name] = std::make_unique<ServiceSim>(
            ServiceSim::Options{.dataDir = FixtureFolder(), .certFile = cert, .keyFile = key});
        if (!sim->Start()) {
            std::fprintf(stderr, "wine_web_driver: %s\n", sim->Error().c_str());
            return 1;
        }
        ports += name + "=" + std::to_string(sim->Port()) + " ";
    }
    // The control port starts after every simulator, so its threads only ever see the full map.
    const ControlPort control(sims);
    if (control.Port() == 0) {
        std::fputs("wine_web_driver: the control port cannot listen\n", stderr);
        return 1;
    }
    // The variables are set in this process so the test program started by Run inherits them.
    setenv("DADUDEZ_SIM_PORTS", ports.c_str(), 1);
    setenv("DADUDEZ_TEST_CONTROL", std::to_string(control.Port()).c_str(), 1);
    setenv("DADUDEZ_SIM_CA", Certificates().caCert.c_str(), 1);
    // Long fault bodies come through files here (see RemoteSim::AddFault).
    const std::string share = FixtureFolder() + "/../share";
    std::filesystem::create_directories(share);
    setenv("DADUDEZ_SIM_SHARE", share.c_str(), 1);

    // The add-root step runs through the same first three words as the test and names the CA file
    // with a Z: prefix, the drive under which Wine programs see this file system.
    if (!addRoot.empty()) {
        if (Run({words[0], words[1], words[2], addRoot, "Z:" + Certificates().caCert}) != 0) {
            std::fputs("wine_web_driver: the test CA could not be added to the Root store\n", stderr);
            return 1;
        }
        setenv("DADUDEZ_TEST_CA_IN_ROOT_STORE", "1", 1);
    }
    // The driver's exit status is the test program's.
    return Run(words);
}
