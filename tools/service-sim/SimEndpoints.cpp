/*
 * Points production, staging and the probe at one local HTTPS origin on the given port, trusts
 * caFile, and sets fixed probe credentials.
 */
#include "ServiceSim.h"

Endpoints SimEndpoints(int port, const std::string& caFile)
{
    const std::string origin = "https://localhost:" + std::to_string(port);
    Endpoints endpoints;
    endpoints.production = origin;
    endpoints.staging = origin;
    endpoints.probeTest = origin;
    endpoints.probePw = "0123456789ABCDEF0123456789ABCDEF";
    endpoints.probeLg = "sonde";
    endpoints.caBundle = caFile;
    return endpoints;
}
