/*
 * Linux side of the web test rig, where simulators and raw TLS servers run in the test's own
 * process and endpoints point at their loopback ports. Process figures for the resource tests come
 * from getrusage, /proc/self/fd and mallinfo2.
 */
#include "WebTestRig.h"

#include "WebTestSupport.h"

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

std::unique_ptr<TestSim> StartSimWith(const std::string& certificate)
{
    const auto [cert, key] = CertificateFiles(certificate);
    return StartSim(cert, key);
}

std::string TestCaBundle()
{
    return Certificates().caCert;
}

Endpoints EndpointsFor(const TestSim& sim, bool trustTestCa)
{
    // Without trust, the endpoints name no CA bundle.
    return SimEndpoints(sim.Port(), trustTestCa ? TestCaBundle() : "");
}

std::unique_ptr<RawService> StartRaw(const RawScript& script)
{
    const auto [cert, key] = CertificateFiles(script.certificate);
    return std::make_unique<RawTlsServer>(script, cert, key);
}

Endpoints RawEndpoints(const RawService& server)
{
    Endpoints endpoints = SimEndpoints(server.Port(), TestCaBundle());
    // Only production is pointed at the raw server, so exchanges without test mode reach it.
    endpoints.production = "https://localhost:" + std::to_string(server.Port());
    return endpoints;
}

const bool kClientSpeaksTls13 = true;

// Binds to port 0 to be given a free port, then closes the socket, so nothing listens on the
// number returned.
int ClosedLoopbackPort()
{
    const int socketFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length);
    close(socketFd);
    return ntohs(address.sin_port);
}

long PeakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is already in kilobytes.
    return usage.ru_maxrss;
}

int OpenHandles()
{
    int count = 0;
    // Each open file descriptor of the process shows up as one entry.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

std::size_t HeapBytesInUse()
{
    return mallinfo2().uordblks;
}
