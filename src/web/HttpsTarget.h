#pragma once

#include <optional>
#include <string>

// Where one HTTPS request goes, cut out of its URL, and the bytes that ask for it. Used where
// the program carries the request itself rather than through a library that parses URLs.
struct HttpsTarget
{
    std::string host;  // a name, an IPv4 address, or an IPv6 one without brackets
    int port = 443;
    std::string pathAndQuery;  // "/" at least; the fragment dropped
};

// Nothing for a URL that is not "https://host[:port][/...]" (another scheme, a user part, a
// port out of range, an empty host).
std::optional<HttpsTarget> ParseHttpsUrl(const std::string& url);

// The URL a redirect's Location names, resolved against the URL that answered it.
std::string ResolveLocation(const std::string& base, const std::string& location);

// "host" or "host:port" as the Host header and a CONNECT request name it.
std::string Authority(const HttpsTarget& target);

// The GET request: HTTP/1.0, the program's user agent and no-cache headers. Bytes of the path
// that may not stand in a request line (blanks, control characters, non-ASCII) go
// percent-encoded, so nothing in a URL can add a header line.
std::string GetRequestText(const HttpsTarget& target);

// The request that asks a proxy for a tunnel to target.
std::string ConnectRequestText(const HttpsTarget& target);
