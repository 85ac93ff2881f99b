#pragma once

#include <optional>
#include <string>

// The proxy ("host:port") the current user's Internet settings send an HTTPS request for url
// (on host) through, or nothing to go direct: the proxy and its exceptions as set in the
// Internet options, or the answer of their automatic configuration (a script's address, or
// discovery on the network) when that is on.
std::optional<std::string> SystemProxyFor(const std::string& url, const std::string& host);
