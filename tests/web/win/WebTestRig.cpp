/*
 * Windows side of the web test rig, talking to wine_web_driver over plain loopback connections to
 * its control port. A RemoteSim sends each command as one "sim NAME TARGET" line on a fresh
 * connection and reads back the length-prefixed answer. A RemoteRaw keeps one connection open for
 * the life of its raw server and asks it line by line. Endpoints name the test CA by its Z: path,
 * and process figures come from the Windows process APIs.
 */
#include "WebTestRig.h"

#include "ServiceSim.h"
#include "SimControl.h"
#include "web/UrlEncoding.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? "" : value;
}

int PortOf(const std::string& name)
{
    std::istringstream words(Environment("DADUDEZ_SIM_PORTS"));
    std::string word;
    while (words >> word) {
        if (word.starts_with(name + "=")) {
            return std::atoi(word.c_str() + name.size() + 1);
        }
    }
    return 0;
}

// Reads up to a newline and drops it; on close or error it returns the text so far, so a lost
// connection reads as an empty or partial line.
std::string ReadLine(SOCKET socketHandle)
{
    std::string line;
    char byte = 0;
    while (recv(socketHandle, &byte, 1, 0) == 1 && byte != '\n') {
        line += byte;
    }
    return line;
}

// A connection to the driver's control port; INVALID_SOCKET (and a failed test) when there
// is none.
SOCKET ConnectToDriver()
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // An unset or non-numeric variable gives port 0, and the connect then fails.
    address.sin_port = htons(static_cast<u_short>(std::atoi(Environment("DADUDEZ_TEST_CONTROL").c_str())));
    SOCKET control = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (control != INVALID_SOCKET
        && connect(control, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        closesocket(control);
        control = INVALID_SOCKET;
    }
    EXPECT_NE(control, INVALID_SOCKET)
        << "no control port in DADUDEZ_TEST_CONTROL: run through wine_web_driver";
    return control;
}

bool SendLine(SOCKET control, const std::string& line)
{
    const std::string sent = line + "\n";
    // True only when a single send took the whole line.
    return send(control, sent.data(), static_cast<int>(sent.size()), 0) == static_cast<int>(sent.size());
}

}  // namespace

RemoteSim::RemoteSim(const std::string& name)
    : m_name(name)
    , m_port(PortOf(name))
{
    EXPECT_NE(m_port, 0) << "no simulator named " << name
                         << " in DADUDEZ_SIM_PORTS: run through wine_web_driver";
}

std::string RemoteSim::Control(const std::string& pathAndQuery) const
{
    const SOCKET control = ConnectToDriver();
    std::string text;
    // A new connection is made per command, because the driver closes each one after its answer.
    if (control != INVALID_SOCKET && SendLine(control, "sim " + m_name + " " + pathAndQuery)) {
        // The first line is the answer's length. text is sized to it, filled by recv until that
        // many bytes arrive, then cut back to what came if the connection ended early. A length
        // that does not parse gives an empty answer.
        text.resize(std::strtoull(ReadLine(control).c_str(), nullptr, 10));
        std::size_t got = 0;
        while (got < text.size()) {
            const int piece = recv(control, text.data() + got, static_cast<int>(text.size() - got), 0);
            if (piece <= 0) {
                break;
            }
            got += static_cast<std::size_t>(piece);
        }
        text.resize(got);
    }
    if (control != INVALID_SOCKET) {
        closesocket(control);
    }
    return text;
}

void RemoteSim::AddFault(const SimFault& fault)
{
    // A long body goes through a file in the folder shared with the driver: a URL holds
    // a few kilobytes at most.
    const std::string share = Environment("DADUDEZ_SIM_SHARE");
    if (!fault.body || fault.body->size() < 1024 || share.empty()) {
        EXPECT_EQ(Control("fault?" + FaultQuery(fault)), "added");
        return;
    }
    static int files = 0;
    const std::string path = share + "/body-" + std::to_string(++files);
    std::ofstream("Z:" + path, std::ios::binary) << *fault.body;
    SimFault withoutBody = fault;
    withoutBody.body.reset();
    EXPECT_EQ(Control("fault?" + FaultQuery(withoutBody) + "&bodyfile=" + PercentEncode(path)), "added");
}

void RemoteSim::ClearFaults()
{
    EXPECT_EQ(Control("clear-faults"), "cleared");
}

void RemoteSim::ClearRecords()
{
    EXPECT_EQ(Control("clear-records"), "cleared");
}

std::vector<RecordedRequest> RemoteSim::Requests() const
{
    return RequestsFromText(Control("requests"));
}

std::vector<std::string> RemoteSim::UploadedIds() const
{
    return IdsFromText(Control("uploaded"));
}

RemoteRaw::RemoteRaw(const std::string& scriptLine)
    : m_control(ConnectToDriver())
{
    if (m_control != INVALID_SOCKET) {
        // The first answer on the connection is the raw server's port; an answer of 0, or one that
        // does not parse, leaves m_port at 0 and fails the test.
        m_port = std::atoi(Ask(scriptLine).c_str());
    }
    EXPECT_NE(m_port, 0) << "the driver refused the script " << scriptLine;
}

// Closing the connection ends the driver's session, which destroys the raw server.
RemoteRaw::~RemoteRaw()
{
    if (m_control != INVALID_SOCKET) {
        closesocket(m_control);
    }
}

std::string RemoteRaw::Ask(const std::string& line) const
{
    // The answer is empty when the line could not be sent.
    return SendLine(m_control, line) ? ReadLine(m_control) : std::string();
}

std::size_t RemoteRaw::Sent() const
{
    // The driver answers each "sent" with the number of bytes the raw server has streamed so far.
    return std::strtoull(Ask("sent").c_str(), nullptr, 10);
}

std::unique_ptr<TestSim> StartSimWith(const std::string& certificate)
{
    // Simulators live for the whole run and are shared by every test, so faults and records left
    // by earlier tests are cleared first.
    auto sim = std::make_unique<RemoteSim>(certificate);
    sim->ClearFaults();
    sim->ClearRecords();
    return sim;
}

std::string TestCaBundle()
{
    // The driver passes a Linux path; the Z: prefix makes it a path the Windows client can open.
    return "Z:" + Environment("DADUDEZ_SIM_CA");
}

Endpoints EndpointsFor(const TestSim& sim, bool trustTestCa)
{
    return SimEndpoints(sim.Port(), trustTestCa ? TestCaBundle() : "");
}

std::unique_ptr<RawService> StartRaw(const RawScript& script)
{
    return std::make_unique<RemoteRaw>(RawScriptLine(script));
}

Endpoints RawEndpoints(const RawService& server)
{
    Endpoints endpoints = SimEndpoints(server.Port(), TestCaBundle());
    endpoints.production = "https://localhost:" + std::to_string(server.Port());
    return endpoints;
}

// False here, while the Linux rig sets it true.
const bool kClientSpeaksTls13 = false;

// Binds to port 0 to get a free loopback port and closes it at once, so connects to that number
// are refused.
int ClosedLoopbackPort()
{
    const SOCKET socketHandle = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof(address);
    bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &length);
    closesocket(socketHandle);
    return ntohs(address.sin_port);
}

long PeakMemoryKiB()
{
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    // PeakWorkingSetSize is in bytes; dividing by 1024 matches the kilobytes of the Linux rig.
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

int OpenHandles()
{
    DWORD count = 0;
    // Counts every kind of kernel handle the process holds, not only sockets and files.
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return static_cast<int>(count);
}

std::size_t HeapBytesInUse()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof counters);
    // Reports the process's committed private bytes as heap use; the _EX struct that holds them is
    // passed through the base type with its full size.
    return counters.PrivateUsage;
}
