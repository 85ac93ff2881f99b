#pragma once

#include <string>

// The service's printable list of a performance's tickets, on the production host
// ("https://host[:port]", no trailing "/"). The values are percent-encoded: a login or
// password holding "&", "=" or "#" must reach the service whole.
std::string TicketListUrl(const std::string& productionHost, const std::string& performanceId,
                          const std::string& login, const std::string& password);
