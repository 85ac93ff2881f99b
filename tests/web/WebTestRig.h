#pragma once

// What the web tests need of the machine, the same on both platforms: simulators and raw
// servers (in the test's process on Linux, in wine_web_driver's beside Wine on Windows),
// the test CA, and the process's own resources. WebTestSim.h of each platform gives the
// types TestSim and RawService.
#include "RawScript.h"
#include "WebTestSim.h"
#include "web/Endpoints.h"

#include <cstddef>
#include <memory>
#include <string>

// A simulator showing the named test certificate (see CertificateFiles), with no fault
// and nothing recorded.
std::unique_ptr<TestSim> StartSimWith(const std::string& certificate);
inline std::unique_ptr<TestSim> StartTrustedSim()
{
    return StartSimWith("trusted");
}

// The test CA as a PEM file the program can open.
std::string TestCaBundle();
// The simulator's origin for all three hosts, trusting the test CA or not.
Endpoints EndpointsFor(const TestSim& sim, bool trustTestCa = true);
inline Endpoints TrustedEndpoints(const TestSim& sim)
{
    return EndpointsFor(sim);
}

std::unique_ptr<RawService> StartRaw(const RawScript& script);
// "https://localhost:<port>" with the test CA trusted.
Endpoints RawEndpoints(const RawService& server);

// Whether the client's TLS layer can speak TLS 1.3 here: OpenSSL can; Wine 8's Schannel
// offers no TLS 1.3 to a client (Windows 11's does).
extern const bool kClientSpeaksTls13;

// A loopback port that nothing listens on: bound, then released.
int ClosedLoopbackPort();

// The process's peak memory so far, its open handles (descriptors), and its heap in use.
long PeakMemoryKiB();
int OpenHandles();
std::size_t HeapBytesInUse();
