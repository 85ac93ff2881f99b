/*
 * Turns an https URL into host, port and path, and writes the HTTP/1.0 GET and CONNECT requests
 * that reach it over the program's own connection. ParseHttpsUrl produces the HttpsTarget that
 * Authority, GetRequestText and ConnectRequestText read. ResolveLocation turns a redirect's
 * Location into an absolute URL that ParseHttpsUrl can take.
 */
#include "web/HttpsTarget.h"

#include "web/IgnoringCase.h"
#include "web/RequestShape.h"

#include <cstdio>

namespace {

constexpr const char* kScheme = "https://";

// Every byte at or below space, or at or above DEL, becomes '%' plus two hexadecimal digits; the
// 4-byte buffer holds those three and the terminator. For example, "/a b" becomes "/a%20b", and CR
// and LF become %0D and %0A.
std::string RequestLineSafe(const std::string& path)
{
    std::string safe;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            safe += escaped;
        } else {
            safe += c;
        }
    }
    return safe;
}

}  // namespace

std::optional<HttpsTarget> ParseHttpsUrl(const std::string& url)
{
    if (!StartsWithIgnoringCase(url, kScheme)) {
        return std::nullopt;
    }
    const std::size_t start = std::char_traits<char>::length(kScheme);
    const std::size_t end = url.find_first_of("/?#", start);
    const std::string authority =
        url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An authority with a user part, marked by '@', is refused outright.
    if (authority.empty() || authority.find('@') != std::string::npos) {
        return std::nullopt;
    }
    HttpsTarget target;
    std::string portText;
    // A bracketed IPv6 host may be followed only by ':' and a port. For example, "[::1]:8443"
    // gives host "::1" and port 8443.
    if (authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos || (close + 1 < authority.size() && authority[close + 1] != ':')) {
            return std::nullopt;
        }
        target.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            portText = authority.substr(close + 2);
        }
    } else {
        const std::size_t colon = authority.find(':');
        target.host = authority.substr(0, colon);
        if (colon != std::string::npos) {
            portText = authority.substr(colon + 1);
        }
    }
    if (target.host.empty()) {
        return std::nullopt;
    }
    // Takes at most five digits, then checks the range. An empty port after ':' keeps 443.
    if (!portText.empty()) {
        if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        target.port = std::stoi(portText);
        if (target.port < 1 || target.port > 65535) {
            return std::nullopt;
        }
    }
    std::string rest = end == std::string::npos ? std::string() : url.substr(end);
    rest = rest.substr(0, rest.find('#'));
    target.pathAndQuery = rest.empty() || rest.front() != '/' ? "/" + rest : rest;
    return target;
}

std::string ResolveLocation(const std::string& base, const std::string& location)
{
    const std::size_t schemeEnd = location.find("://");
    // The location counts as absolute when "://" comes before any '/', '?' or '#', so a "://"
    // inside a path does not count.
    if (schemeEnd != std::string::npos && location.find_first_of("/?#") > schemeEnd) {
        return location;
    }
    const std::size_t authorityStart = base.find("://");
    if (authorityStart == std::string::npos) {
        return location;
    }
    // A scheme-relative location keeps base's scheme and its colon.
    if (location.starts_with("//")) {
        return base.substr(0, authorityStart + 1) + location;
    }
    const std::size_t pathStart = base.find_first_of("/?#", authorityStart + 3);
    const std::string origin = base.substr(0, pathStart);
    if (location.starts_with("/")) {
        return origin + location;
    }
    std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
    path = path.substr(0, path.find_first_of("?#"));
    if (location.starts_with("?")) {
        return origin + path + location;
    }
    return origin + path.substr(0, path.rfind('/') + 1) + location;
}

std::string Authority(const HttpsTarget& target)
{
    const std::string host =
        target.host.find(':') != std::string::npos ? "[" + target.host + "]" : target.host;
    // Port 443 is left out. An IPv6 host is bracketed so its colons are not read as a port.
    return target.port == 443 ? host : host + ":" + std::to_string(target.port);
}

std::string GetRequestText(const HttpsTarget& target)
{
    std::string text = "GET " + RequestLineSafe(target.pathAndQuery) + " HTTP/1.0\r\n";
    text += "Host: " + Authority(target) + "\r\n";
    text += std::string("User-Agent: ") + RequestShape::kUserAgent + "\r\n";
    text += "Accept: */*\r\n";
    for (const char* header : RequestShape::kNoCacheHeaders) {
        text += std::string(header) + "\r\n";
    }
    return text + "\r\n";
}

std::string ConnectRequestText(const HttpsTarget& target)
{
    const std::string authority = target.host.find(':') != std::string::npos
                                      ? "[" + target.host + "]:" + std::to_string(target.port)
                                      : target.host + ":" + std::to_string(target.port);
    // CONNECT always names the port, even 443, because its request target is host:port.
    return "CONNECT " + authority + " HTTP/1.0\r\nHost: " + authority
           + "\r\nUser-Agent: " + RequestShape::kUserAgent + "\r\n\r\n";
}
