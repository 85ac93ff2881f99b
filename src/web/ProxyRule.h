#pragma once

#include <optional>
#include <string>

// Windows' Internet settings name a proxy as "host:port", "http://host:port" or per scheme
// ("http=a:80;https=b:443"), and hosts that go direct as a list of patterns ("*.local;
// 10.*;<local>", ";" or blanks between; Wine hands over its no_proxy with ","). The proxy ("host:port") an HTTPS request to host
// goes through under such settings, or nothing when it goes direct.
std::optional<std::string> ProxyForHttpsHost(const std::string& proxyServer, const std::string& bypass,
                                             const std::string& host);

// Splits "host:port" (port 80 when none is given).
struct ProxyAddress
{
    std::string host;
    int port = 80;
};
std::optional<ProxyAddress> ParseProxyAddress(const std::string& proxy);
