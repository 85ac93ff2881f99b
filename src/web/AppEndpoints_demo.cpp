#include "web/AppEndpoints.h"

#include <cstdlib>
#include <string>

// The demo talks to service-sim on loopback (port fixed at build time, or the one in
// DADUDEZ_DEMO_SERVICE_PORT, so that a test run can pick a free one). Its certificates are
// made when the demo starts, so the CA to trust comes from DADUDEZ_DEMO_CA.
Endpoints AppEndpoints()
{
    Endpoints endpoints = CompiledEndpoints();
    const char* port = std::getenv("DADUDEZ_DEMO_SERVICE_PORT");
    const std::string service =
        "https://localhost:"
        + (port != nullptr && *port != '\0' ? std::string(port) : std::to_string(DADUDEZ_DEMO_PORT));
    endpoints.production = service;
    endpoints.staging = service;
    endpoints.probeTest = service;
    const char* ca = std::getenv("DADUDEZ_DEMO_CA");
    endpoints.caBundle = ca != nullptr ? ca : "";
    return endpoints;
}
