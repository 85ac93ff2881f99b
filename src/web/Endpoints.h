#pragma once

#include "web/WebLimits.h"

#include <cstddef>
#include <string>

// Where the web service lives. The shipped program uses CompiledEndpoints(); tests and the
// demo build point the same code at a loopback service-sim.
struct Endpoints
{
    // Scheme and authority, no trailing "/": "https://host" (port 443) or "https://host:port".
    std::string production;
    std::string staging;    // used by WebExchange in test mode
    std::string probeTest;  // used by ProbeConnection in test mode
    std::string probePw;    // 32 hexadecimal characters
    std::string probeLg;
    std::string caBundle;  // extra trusted CA file (PEM), empty for the system store only
    // An exchange gives up when no byte has come for this long, when the connection is not
    // up within connectSeconds, when the whole answer has not come within
    // wholeAnswerSeconds, or when its body would pass maxAnswerBytes. Tests shorten them.
    long idleLimitSeconds = WebLimits::kIdleSeconds;
    long connectSeconds = WebLimits::kConnectSeconds;
    long wholeAnswerSeconds = WebLimits::kWholeAnswerSeconds;
    std::size_t maxAnswerBytes = WebLimits::kMaxAnswerBytes;
    // A probe gives up when the connection or the answer's headers take longer than this.
    long probeTimeoutSeconds = 30;
};

// The endpoints fixed at build time (CMake cache variables DADUDEZ_*).
const Endpoints& CompiledEndpoints();
