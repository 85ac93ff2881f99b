/*
 * Pins down how the web client builds its URLs. PercentEncode leaves only the unreserved
 * characters as they are and writes every other byte as % and two uppercase hex digits.
 * ExchangeUrl lays out the operation, id, extra query and credentials on the production or staging
 * origin. ProbeUrl gives the probe address for each mode.
 */
#include "web/UrlEncoding.h"
#include "web/WebUrls.h"

#include <gtest/gtest.h>

namespace {

struct EncodingCase
{
    std::string value;
    std::string encoded;
};

TEST(PercentEncode, keepsUnreservedAndEncodesEveryOtherByteInUppercase)
{
    // Bytes are encoded one by one, not as UTF-8 characters: a lone 0xE9 becomes %E9, the NUL
    // survives because its string is built with an explicit length, and bytes above 0x7F are
    // treated like any other.
    const EncodingCase cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a&b=c#d", "a%26b%3Dc%23d"},
        {"+ %", "%2B%20%25"},
        {"/?;:@", "%2F%3F%3B%3A%40"},
        {"L\xE9on", "L%E9on"},
        {std::string("a\0b", 3), "a%00b"},
        {"\x7F\x80\xFF", "%7F%80%FF"},
    };
    for (const EncodingCase& c : cases) {
        EXPECT_EQ(PercentEncode(c.value), c.encoded) << c.encoded;
    }
}

// Each field has a distinct origin so every case shows which one was chosen; probePw and probeLg
// appear only in the test-mode probe URL.
Endpoints TestEndpoints()
{
    Endpoints endpoints;
    endpoints.production = "https://prod.example";
    endpoints.staging = "https://staging.example:2220";
    endpoints.probeTest = "https://probe.example:2220";
    endpoints.probePw = "0123456789ABCDEF0123456789ABCDEF";
    endpoints.probeLg = "sonde";
    return endpoints;
}

struct UrlCase
{
    bool testMode;
    int32_t operation;
    std::string id;
    std::string extraQuery;
    std::string url;
};

TEST(ExchangeUrl, putsIdThenExtraQueryThenCredentialsOnTheChosenOrigin)
{
    const std::string query = "/apps2/index.php4?p=";
    // Traced from the cases: p=OPERATION comes first, then &id=ID when the id is not empty, then
    // the extra query with one leading & dropped ("&id=A" yields a single &), then &login and
    // &password. A negative operation is written as is.
    const UrlCase cases[] = {
        {false, 21, "", "", "https://prod.example" + query + "21&login=L&password=P"},
        {true, 31, "", "", "https://staging.example:2220" + query + "31&login=L&password=P"},
        {false, 41, "42", "", "https://prod.example" + query + "41&id=42&login=L&password=P"},
        {false, 61, "", "id=A_B", "https://prod.example" + query + "61&id=A_B&login=L&password=P"},
        {false, 61, "", "&id=A", "https://prod.example" + query + "61&id=A&login=L&password=P"},
        {false, 41, "9", "x=1", "https://prod.example" + query + "41&id=9&x=1&login=L&password=P"},
        {false, -5, "", "", "https://prod.example" + query + "-5&login=L&password=P"},
    };
    for (const UrlCase& c : cases) {
        EXPECT_EQ(ExchangeUrl(TestEndpoints(), c.testMode, c.operation, "L", "P", c.id, c.extraQuery), c.url);
    }
}

// Login and id are percent-encoded ("a&b" becomes a%26b, "1 2" becomes 1%202), the extra query
// goes in verbatim with its &, and an empty password still leaves password= at the end.
TEST(ExchangeUrl, encodesLoginPasswordAndIdButNotTheExtraQuery_StricterThanProtocol)
{
    EXPECT_EQ(ExchangeUrl(TestEndpoints(), false, 41, "a&b", "", "1 2", "k=v&w"),
              "https://prod.example/apps2/index.php4?p=41&id=1%202&k=v&w&login=a%26b&password=");
}

// Without test mode the probe is an exchange with an empty p= on production; in test mode it goes
// to the probeTest origin carrying the probe password and login.
TEST(ProbeUrl, isTheEmptyExchangeOrTheProbeTestQuery)
{
    EXPECT_EQ(ProbeUrl(TestEndpoints(), false), "https://prod.example/apps2/index.php4?p=");
    EXPECT_EQ(ProbeUrl(TestEndpoints(), true),
              "https://probe.example:2220/apps3/?pa=11&pw=0123456789ABCDEF0123456789ABCDEF&lg=sonde");
}

}  // namespace
