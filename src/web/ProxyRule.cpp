/*
 * Picks the proxy for an HTTPS host from a proxy list and a bypass list, and splits the chosen
 * proxy into host and port. Words lowercases both lists into words. The bypass list is checked
 * first; then an "https=" entry wins over a plain one, and entries for other protocols are
 * ignored.
 */
#include "web/ProxyRule.h"

#include <cctype>
#include <string_view>
#include <vector>

namespace {

// Commas, semicolons and whitespace all separate words, and empty words are dropped. The appended
// ';' flushes the last word.
std::vector<std::string> Words(const std::string& list)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : list + ";") {
        if (c == ';' || c == ',' || std::isspace(static_cast<unsigned char>(c))) {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return words;
}

std::string WithoutScheme(std::string text)
{
    for (const char* scheme : {"http://", "https://"}) {
        if (text.starts_with(scheme)) {
            text.erase(0, std::char_traits<char>::length(scheme));
        }
    }
    if (!text.empty() && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

// "*" stands for any run of characters.
bool Matches(std::string_view pattern, std::string_view text)
{
    // Recursion tries every split at each '*'. For example, "*.lan" matches "pc.lan" but not
    // "lan".
    if (pattern.empty()) {
        return text.empty();
    }
    if (pattern.front() == '*') {
        for (std::size_t skip = 0; skip <= text.size(); ++skip) {
            if (Matches(pattern.substr(1), text.substr(skip))) {
                return true;
            }
        }
        return false;
    }
    return !text.empty() && pattern.front() == text.front() && Matches(pattern.substr(1), text.substr(1));
}

bool Bypassed(const std::string& bypass, const std::string& host)
{
    std::string lowerHost;
    for (const char c : host) {
        lowerHost += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const std::string& pattern : Words(bypass)) {
        // "<local>" bypasses any host without a dot. Other patterns may carry a scheme or a
        // trailing '/', which are ignored.
        if (pattern == "<local>" ? lowerHost.find('.') == std::string::npos
                                 : Matches(WithoutScheme(pattern), lowerHost)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> ProxyForHttpsHost(const std::string& proxyServer, const std::string& bypass,
                                             const std::string& host)
{
    if (Bypassed(bypass, host)) {
        return std::nullopt;
    }
    std::optional<std::string> forAll;
    for (const std::string& entry : Words(proxyServer)) {
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos) {
            // The first plain entry stands for all protocols, and later plain entries do not
            // replace it.
            forAll = forAll ? forAll : WithoutScheme(entry);
        } else if (entry.substr(0, equals) == "https" && equals + 1 < entry.size()) {
            // An "https=" entry is returned at once, ahead of any plain entry. An "https=" with
            // nothing after it is skipped.
            return WithoutScheme(entry.substr(equals + 1));
        }
    }
    // A plain entry left empty after stripping gives no proxy.
    return forAll && !forAll->empty() ? forAll : std::nullopt;
}

std::optional<ProxyAddress> ParseProxyAddress(const std::string& proxy)
{
    ProxyAddress address;
    // The last ':' separates the port, so "[::1]:3128" gives "::1" and 3128. With no colon,
    // ProxyAddress's default port stays.
    const std::size_t colon = proxy.rfind(':');
    address.host = proxy.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string port = proxy.substr(colon + 1);
        // Accepts up to five digits; the range is checked below.
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        address.port = std::stoi(port);
    }
    if (address.host.starts_with('[') && address.host.ends_with(']')) {
        address.host = address.host.substr(1, address.host.size() - 2);
    }
    if (address.host.empty() || address.port < 1 || address.port > 65535) {
        return std::nullopt;
    }
    return address;
}
