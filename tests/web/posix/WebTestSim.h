#pragma once

#include "WebTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

// On Linux the tests run the simulator in their own process.
using TestSim = ServiceSim;

inline std::unique_ptr<TestSim> StartTrustedSim()
{
    return StartSim(Certificates().leafCert, Certificates().leafKey);
}

inline Endpoints TrustedEndpoints(const TestSim& sim)
{
    return SimEndpoints(sim.Port(), Certificates().caCert);
}

// A loopback port that nothing listens on: bound, then released.
inline int ClosedLoopbackPort()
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
