/*
 * Tests the URL helpers of the HTTPS client. ParseHttpsUrl splits an https URL into host, port,
 * and path with query. ResolveLocation joins a redirect Location onto the URL that answered.
 * GetRequestText and ConnectRequestText build the request heads sent to a server or to a proxy.
 */
#include "web/HttpsTarget.h"

#include <gtest/gtest.h>

namespace {

TEST(HttpsTarget, urlsAreCutIntoHostPortAndPath)
{
    // The scheme matches whatever its case, the port defaults to 443, a fragment is dropped, a
    // missing path becomes "/", and IPv6 brackets are removed. Another scheme, user info, port 0,
    // a port above 65535, a port that is not a number, or an empty host each give nullopt.
    const struct
    {
        const char* url;
        std::optional<HttpsTarget> target;
    } cases[] = {
        {"https://billetterie.example", HttpsTarget{"billetterie.example", 443, "/"}},
        {"HTTPS://h:8443/apps2/index.php4?p=21&x=%20#frag",
         HttpsTarget{"h", 8443, "/apps2/index.php4?p=21&x=%20"}},
        {"https://h?p=1", HttpsTarget{"h", 443, "/?p=1"}},
        {"https://[::1]:2220/x", HttpsTarget{"::1", 2220, "/x"}},
        {"http://h/", std::nullopt},
        {"https://user@h/", std::nullopt},
        {"https://h:0/", std::nullopt},
        {"https://h:65536/", std::nullopt},
        {"https://h:8x/", std::nullopt},
        {"https:///path", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<HttpsTarget> target = ParseHttpsUrl(c.url);
        // ASSERT ends the test at the first mismatch in presence, so the dereferences below run
        // only when both sides hold a value.
        ASSERT_EQ(target.has_value(), c.target.has_value()) << c.url;
        if (target) {
            EXPECT_EQ(target->host, c.target->host) << c.url;
            EXPECT_EQ(target->port, c.target->port) << c.url;
            EXPECT_EQ(target->pathAndQuery, c.target->pathAndQuery) << c.url;
        }
    }
}

TEST(HttpsTarget, redirectsResolveAgainstTheUrlThatAnswered)
{
    const std::string base = "https://h:8443/apps2/index.php4?p=21";
    // Absolute URLs are kept as they are, even http ones. A scheme-relative URL takes https, a
    // path replaces both path and query, a relative name replaces the last path segment, and a
    // bare query replaces only the query.
    const std::pair<const char*, const char*> cases[] = {
        {"https://other/x", "https://other/x"},
        {"http://other/x", "http://other/x"},
        {"//other/x", "https://other/x"},
        {"/moved/y", "https://h:8443/moved/y"},
        {"next.php4?p=1", "https://h:8443/apps2/next.php4?p=1"},
        {"?p=31", "https://h:8443/apps2/index.php4?p=31"},
    };
    for (const auto& [location, resolved] : cases) {
        EXPECT_EQ(ResolveLocation(base, location), resolved) << location;
    }
}

TEST(HttpsTarget, theRequestIsHttp10WithTheProgramsHeadersAndNothingInjected)
{
    // CR, LF, the space and the high byte are percent-encoded, so nothing in the path can end the
    // request line or add a header.
    EXPECT_EQ(GetRequestText({"h", 8443, "/apps2/index.php4?p=21&id=a b\r\nX-Evil: 1\xE9"}),
              "GET /apps2/index.php4?p=21&id=a%20b%0D%0AX-Evil:%201%E9 HTTP/1.0\r\n"
              "Host: h:8443\r\n"
              "User-Agent: Appli Dadudez Version 1.4.4\r\n"
              "Accept: */*\r\n"
              "Pragma: no-cache\r\n"
              "Cache-Control: no-cache\r\n\r\n");
    // The Host header leaves out the default port 443.
    EXPECT_TRUE(GetRequestText({"h", 443, "/"}).starts_with("GET / HTTP/1.0\r\nHost: h\r\nUser-Agent:"));
    // The CONNECT target and its Host header both put the IPv6 host back in brackets.
    EXPECT_EQ(
        ConnectRequestText({"::1", 2220, "/"}),
        "CONNECT [::1]:2220 HTTP/1.0\r\nHost: [::1]:2220\r\nUser-Agent: Appli Dadudez Version 1.4.4\r\n\r\n");
}

}  // namespace
