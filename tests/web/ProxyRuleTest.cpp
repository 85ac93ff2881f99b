/*
 * Checks how a proxy server list and a bypass list choose the proxy for an HTTPS host, and how a
 * proxy address is parsed into host and port.
 */
#include "web/ProxyRule.h"

#include <gtest/gtest.h>

namespace {

TEST(ProxyRule, theProxyForAnHttpsHostAsWindowsInternetSettingsSayIt)
{
    // A lone address serves every scheme, with any scheme prefix and path stripped. Among
    // per-scheme entries only https= counts, and an entry without "=" applies to all schemes.
    // Bypass entries may be split by ";" or ",", use "*" wildcards and match without regard to
    // case. "<local>" matches hosts without a dot, and a bypass entry written with a scheme still
    // matches the bare host.
    const struct
    {
        const char* server;
        const char* bypass;
        const char* host;
        std::optional<std::string> proxy;
    } cases[] = {
        {"proxy:8080", "", "billetterie.example", "proxy:8080"},
        {"http://proxy:8080/", "", "billetterie.example", "proxy:8080"},
        {"http=web:80;https=secure:3128", "", "billetterie.example", "secure:3128"},
        {"http=web:80;ftp=f:21", "", "billetterie.example", std::nullopt},
        {"ftp=f:21 all:8080", "", "billetterie.example", "all:8080"},
        {"", "", "billetterie.example", std::nullopt},
        {"proxy:8080", "*.example;10.*", "billetterie.EXAMPLE", std::nullopt},
        {"proxy:8080", "*.example;10.*", "10.0.0.7", std::nullopt},
        {"proxy:8080", "*.example;10.*", "example.org", "proxy:8080"},
        {"proxy:8080", "<local>", "intranet", std::nullopt},
        {"proxy:8080", "localhost,127.0.0.1,.invalid", "LOCALHOST", std::nullopt},
        {"proxy:8080", "<local>", "billetterie.example", "proxy:8080"},
        {"proxy:8080", "https://billetterie.example", "billetterie.example", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProxyForHttpsHost(c.server, c.bypass, c.host), c.proxy)
            << c.server << " / " << c.bypass << " / " << c.host;
    }
}

TEST(ProxyRule, proxyAddressesAreHostAndPort)
{
    const auto named = ParseProxyAddress("proxy.example:3128");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->host, "proxy.example");
    EXPECT_EQ(named->port, 3128);
    const auto bare = ParseProxyAddress("proxy");
    ASSERT_TRUE(bare);
    // Without a port, 80 is assumed.
    EXPECT_EQ(bare->port, 80);
    const auto bracketed = ParseProxyAddress("[::1]:8080");
    ASSERT_TRUE(bracketed);
    EXPECT_EQ(bracketed->host, "::1");
    // An empty port, a port that is not a number, a port above 65535 and an empty host are all
    // refused.
    for (const char* bad : {"proxy:", "proxy:http", "proxy:70000", ":8080"}) {
        EXPECT_FALSE(ParseProxyAddress(bad)) << bad;
    }
}

}  // namespace
