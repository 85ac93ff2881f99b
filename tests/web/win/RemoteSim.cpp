/*
 * Windows-side client for the driver's simulators. Each RemoteSim finds its port by name in the
 * environment and sends every command as an HTTPS GET to the simulator's own /sim/ control route,
 * read whole through WinINet. Answers are compared with the driver's words, so a failed request
 * shows up as an empty string and a failed expectation.
 */
#include "WebTestSim.h"

#include "ServiceSim.h"
#include "SimControl.h"
#include "web/UrlEncoding.h"

#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <wininet.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The variable holds space-separated "name=port" words. The first word starting with the name and
// '=' gives the port, so "trusted" does not match a longer name, and 0 means the name is absent or
// the variable unset.
int PortOf(const std::string& name)
{
    const char* ports = std::getenv("DADUDEZ_SIM_PORTS");
    std::istringstream words(ports == nullptr ? "" : ports);
    std::string word;
    while (words >> word) {
        if (word.starts_with(name + "=")) {
            return std::atoi(word.c_str() + name.size() + 1);
        }
    }
    return 0;
}

// One GET of the control route, read whole; empty when anything failed.
std::string Get(const std::string& url)
{
    std::string body;
    // A direct session, so control requests ignore the user's proxy settings.
    const HINTERNET session = InternetOpenA("dadudez-test-control", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    const HINTERNET request = session == nullptr ? nullptr
                                                 : InternetOpenUrlA(session, url.c_str(), nullptr, 0,
                                                                    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE,
                                                                    0);
    char buffer[65536];
    DWORD got = 0;
    // Reads until WinINet reports zero bytes or an error; a body cut short is returned as far as
    // it got.
    while (request != nullptr && InternetReadFile(request, buffer, sizeof buffer, &got) && got > 0) {
        body.append(buffer, got);
    }
    if (request != nullptr) {
        InternetCloseHandle(request);
    }
    if (session != nullptr) {
        InternetCloseHandle(session);
    }
    return body;
}

}  // namespace

RemoteSim::RemoteSim(const std::string& name)
    : m_port(PortOf(name))
{
    EXPECT_NE(m_port, 0) << "no simulator named " << name << " in DADUDEZ_SIM_PORTS: run through wine_web_driver";
}

std::string RemoteSim::Control(const std::string& pathAndQuery) const
{
    return Get("https://localhost:" + std::to_string(m_port) + "/sim/" + pathAndQuery);
}

void RemoteSim::AddFault(const SimFault& fault)
{
    // A long body goes through a file in the folder shared with the driver: a URL holds
    // a few kilobytes at most.
    const char* share = std::getenv("DADUDEZ_SIM_SHARE");
    // Faults without a body, bodies under 1024 bytes, or a missing share folder all travel in the
    // query itself.
    if (!fault.body || fault.body->size() < 1024 || share == nullptr) {
        EXPECT_EQ(Control("fault?" + FaultQuery(fault)), "added");
        return;
    }
    // The counter keeps file names distinct within the process and is never reset between tests.
    static int files = 0;
    const std::string path = std::string(share) + "/body-" + std::to_string(++files);
    // The file is written under the Z: prefix so it lands at the Linux path, while the driver is
    // given the plain path, percent-encoded, as bodyfile.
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

std::unique_ptr<TestSim> StartTrustedSim()
{
    return std::make_unique<RemoteSim>("trusted");
}

Endpoints TrustedEndpoints(const TestSim& sim)
{
    return SimEndpoints(sim.Port(), "");
}

int ClosedLoopbackPort()
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        return 1;
    }
    const SOCKET socketHandle = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof(address);
    bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &length);
    closesocket(socketHandle);
    WSACleanup();
    return ntohs(address.sin_port);
}
