// The web client against services that break the rules, from one table for both
// platforms: bodies cut or endless, a service that trickles or never speaks, old protocols.
#include "WebTestAccounts.h"
#include "WebTestRig.h"
#include "web/WebExchange.h"
#include "web/WebLimits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <cstdio>
#include <thread>

namespace {

std::string Exchange(const Endpoints& endpoints, int32_t operation)
{
    return WebExchange(endpoints, false, operation, kLogin, kPassword, "7", "");
}

// A long result shown by its size rather than whole.
std::string Shown(const std::string& result)
{
    return result.size() < 100 ? result : "a body of " + std::to_string(result.size()) + " bytes";
}

constexpr std::size_t kMiB = 1024 * 1024;

// With no Content-Length and no chunks only TLS's close_notify tells the end of a body from
// a connection that broke: without it, half a ticket base would pass for a whole one. With
// chunks, only the last one does.
TEST(WebHardening, bodyEndedByACloseWithoutCloseNotifyIsCut_StricterThanProtocol)
{
    const std::string body = "2\nT1;Dupont\nT2;L\xE9on\n";
    const std::string chunked = "5\r\n2\nT1;\r\nf\r\nDupont\nT2;L\xE9on\n\r\n0\r\n\r\n";
    const std::string chunkedHead = AnswerHead("text/plain", "Transfer-Encoding: chunked\r\n");
    const struct
    {
        const char* name;
        std::string head;
        std::string sent;
        bool closeNotify;
        std::string result;
    } cases[] = {
        {"no length, close_notify", AnswerHead("text/plain"), body, true, body},
        {"no length, no close_notify", AnswerHead("text/plain"), body, false, Token::kConnexionError},
        {"chunks to the last", chunkedHead, chunked, false, body},
        {"chunks cut before the last", chunkedHead, chunked.substr(0, 20), true, Token::kConnexionError},
        {"length reached, no close_notify", AnswerHead("text/plain", "Content-Length: 20\r\n"), body, false,
         body},
        {"length not reached", AnswerHead("text/plain", "Content-Length: 21\r\n"), body, true,
         Token::kConnexionError},
        {"header block cut after the verdict", "HTTP/1.0 200 OK\r\nContent-Type: text/ok\r\n", "", false,
         Token::kConnexionError},
        {"header block ended by close_notify", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n", "", true,
         Token::kConnexionError},
    };
    for (const auto& c : cases) {
        const auto server = StartRaw({.closeNotify = c.closeNotify, .head = c.head, .body = c.sent});
        for (const int32_t operation : {OpListEvents, OpListPerformances, OpGetTicketBase, OpUploadChecks}) {
            EXPECT_EQ(Exchange(RawEndpoints(*server), operation), c.result)
                << c.name << ", operation " << operation;
        }
    }
}

// The same through service-sim's cut, and a verdict in the headers still stands.
TEST(WebHardening, serviceCutWithoutLengthOrCloseNotifyIsAConnectionError_StricterThanProtocol)
{
    const auto sim = StartTrustedSim();
    const Endpoints endpoints = TrustedEndpoints(*sim);
    for (const int32_t operation : {OpListEvents, OpListPerformances, OpGetTicketBase}) {
        sim->ClearFaults();
        sim->AddFault({.operation = operation, .body = std::string(2000, 'b'), .cut = SimCut::Close});
        EXPECT_EQ(Exchange(endpoints, operation), Token::kConnexionError) << operation;
    }
    sim->AddFault({.operation = OpUploadChecks, .contentType = "text/plain", .cut = SimCut::Close});
    EXPECT_EQ(Exchange(endpoints, OpUploadChecks), Token::kConnexionError);
    sim->ClearFaults();
    sim->AddFault({.operation = OpUploadChecks, .body = std::string(2000, 'b'), .cut = SimCut::Close});
    EXPECT_EQ(Exchange(endpoints, OpUploadChecks), Token::kProcessOk);
}

// An answer may be as large as a base of a hundred thousand tickets many times over, never
// endless: the body stops at the limit and the exchange fails.
TEST(WebHardening, answerPastTheSizeLimitIsAConnectionError_Mended)
{
    const struct
    {
        const char* name;
        std::string head;
    } cases[] = {
        {"no length", AnswerHead("text/plain")},
        {"Content-Length past the limit", AnswerHead("text/plain", "Content-Length: 16777216\r\n")},
        {"Content-Length of 2 GiB", AnswerHead("text/plain", "Content-Length: 2147483648\r\n")},
        {"chunks past the limit", AnswerHead("text/plain", "Transfer-Encoding: chunked\r\n") + "1000000\r\n"},
    };
    for (const auto& c : cases) {
        const auto server = StartRaw({.head = c.head, .streamTotal = 16 * kMiB, .streamPiece = 64 * 1024});
        Endpoints endpoints = RawEndpoints(*server);
        endpoints.maxAnswerBytes = kMiB;
        EXPECT_EQ(Shown(Exchange(endpoints, OpGetTicketBase)), Token::kConnexionError) << c.name;
        EXPECT_LT(server->Sent(), 8 * kMiB) << c.name;
    }
}

// The shipped limit: memory during the largest answer refused stays near it.
TEST(WebHardening, endlessBodyStopsAtTheShippedLimit_Mended)
{
    const std::size_t endless = 3 * WebLimits::kMaxAnswerBytes;
    const auto server =
        StartRaw({.head = AnswerHead("text/plain"), .streamTotal = endless, .streamPiece = 256 * 1024});
    const long before = PeakMemoryKiB();
    EXPECT_EQ(Shown(Exchange(RawEndpoints(*server), OpGetTicketBase)), Token::kConnexionError);
    const long grown = PeakMemoryKiB() - before;
    EXPECT_LT(server->Sent(), endless);
    RecordProperty("peakGrowthKiB", std::to_string(grown));
    std::printf("peak memory growth during the answer: %ld KiB\n", grown);
}

// However the service trickles, the whole answer's deadline ends the exchange within a
// second of it; a service that takes the connection and never speaks TLS is given up when
// the connection is not up in time.
TEST(WebHardening, slowServiceIsGivenUpAtTheOverallDeadlines_Mended)
{
    const struct
    {
        const char* name;
        RawScript script;
    } cases[] = {
        {"body, a byte every 100 ms",
         {.head = AnswerHead("text/plain"), .streamTotal = 80, .pauseMilliseconds = 100}},
        {"body, a byte every 2 ms",
         {.head = AnswerHead("text/plain"), .streamTotal = 4000, .pauseMilliseconds = 2}},
        {"header block, a byte every 2 ms",
         {.head = "HTTP/1.0 200 OK\r\n", .body = "X-Slow: ", .streamTotal = 4000, .pauseMilliseconds = 2}},
        {"never a word of TLS", {.handshake = false}},
    };
    for (const auto& c : cases) {
        const auto server = StartRaw(c.script);
        Endpoints endpoints = RawEndpoints(*server);
        endpoints.wholeAnswerSeconds = 2;
        endpoints.connectSeconds = 2;
        endpoints.idleLimitSeconds = 8;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Exchange(endpoints, OpListEvents), Token::kConnexionError) << c.name;
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        EXPECT_LT(took, std::chrono::seconds(3)) << c.name << ": given up after " << took.count() << " ms";
        // The probe needs only the header block, within its own limit.
        endpoints.probeTimeoutSeconds = 2;
        const auto probed = std::chrono::steady_clock::now();
        EXPECT_EQ(ProbeConnection(endpoints, false), c.script.head.ends_with("\r\n\r\n")) << c.name;
        const auto probeTook =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - probed);
        EXPECT_LT(probeTook, std::chrono::seconds(3))
            << c.name << ": probe given up after " << probeTook.count() << " ms";
        std::printf("%s: exchange ended after %lld ms, probe after %lld ms\n", c.name,
                    static_cast<long long>(took.count()), static_cast<long long>(probeTook.count()));
    }
}

// Whatever the system's configuration allows (the Linux tests run under an OpenSSL
// configuration that allows TLS 1.0; Wine's Schannel agrees TLS 1.0 when asked for
// nothing older than 1.2), the program takes 1.2 or later only.
TEST(WebHardening, protocolsOlderThanTls12AreRefused_Mended)
{
    const struct
    {
        const char* name;
        int version;
        bool accepted;
    } cases[] = {
        {"TLS 1.0", 0x0301, false},
        {"TLS 1.1", 0x0302, false},
        {"TLS 1.2", 0x0303, true},
        {"TLS 1.3", 0x0304, kClientSpeaksTls13},
    };
    for (const auto& c : cases) {
        const auto server = StartRaw({.minVersion = c.version,
                                      .maxVersion = c.version,
                                      .head = AnswerHead("text/good_pw", "Content-Length: 0\r\n")});
        const Endpoints endpoints = RawEndpoints(*server);
        EXPECT_EQ(Exchange(endpoints, OpCheckLogin), c.accepted ? Token::kGoodLog : Token::kConnexionError)
            << c.name;
        EXPECT_EQ(ProbeConnection(endpoints, false), c.accepted) << c.name;
    }
}

// What an exchange met, as the journal tells the support: the answer's status, type and
// sizes when it came whole, and for each kind of failure a cause in its own words.
TEST(WebHardening, eachExchangeReportsWhatItMetAndWhyItFailed)
{
    const std::string body = "2\nT1;Dupont\nT2;L\xE9on\n";
    const struct
    {
        const char* name;
        RawScript script;
        std::size_t maxAnswerBytes;
        std::string cause;  // a word of the failure; empty: none
    } cases[] = {
        {"whole", {.head = AnswerHead("text/plain", "Content-Length: 20\r\n"), .body = body}, kMiB, ""},
        {"cut", {.closeNotify = false, .head = AnswerHead("text/plain"), .body = body}, kMiB, "coup\xE9"},
        {"too large",
         {.head = AnswerHead("text/plain"), .streamTotal = 2 * kMiB, .streamPiece = 64 * 1024},
         kMiB,
         "limite"},
        {"TLS 1.0",
         {.minVersion = 0x0301, .maxVersion = 0x0301, .head = AnswerHead("text/plain")},
         kMiB,
         "TLS"},
    };
    for (const auto& c : cases) {
        const auto server = StartRaw(c.script);
        Endpoints endpoints = RawEndpoints(*server);
        endpoints.maxAnswerBytes = c.maxAnswerBytes;
        ExchangeReport report;
        const std::string result =
            WebExchange(endpoints, false, OpGetTicketBase, kLogin, kPassword, "7", "", &report);
        EXPECT_EQ(report.operation, OpGetTicketBase) << c.name;
        if (c.cause.empty()) {
            EXPECT_EQ(result, body) << c.name;
            EXPECT_EQ(report.status, 200) << c.name;
            EXPECT_EQ(report.contentType, "text/plain") << c.name;
            EXPECT_EQ(report.received, body.size()) << c.name;
            EXPECT_EQ(report.announced, std::optional<std::uint64_t>(20)) << c.name;
            EXPECT_EQ(report.failure, "") << c.name;
        } else {
            EXPECT_EQ(result, Token::kConnexionError) << c.name;
            EXPECT_NE(report.failure.find(c.cause), std::string::npos) << c.name << ": " << report.failure;
        }
    }
    const auto untrusted = StartSimWith("untrusted");
    ExchangeReport report;
    EXPECT_EQ(
        WebExchange(EndpointsFor(*untrusted, false), false, OpListEvents, kLogin, kPassword, "", "", &report),
        Token::kConnexionError);
    EXPECT_NE(report.failure.find("certificat"), std::string::npos) << report.failure;
    EXPECT_EQ(
        DescribeExchange({.operation = 51, .status = 200, .contentType = "text/ko", .verdictByType = true}),
        "op\xE9ration 51, HTTP 200, text/ko, corps non lu");
    EXPECT_EQ(DescribeExchange({.operation = 31, .failure = "nom introuvable"}),
              "op\xE9ration 31, aucune r\xE9ponse, nom introuvable");
}

// The servers of the test close their side a moment after the client has given up: the
// count once it has stopped changing.
int SettledHandles()
{
    int count = OpenHandles();
    for (int wait = 0; wait < 50; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int now = OpenHandles();
        if (now == count) {
            break;
        }
        count = now;
    }
    return count;
}

// A hundred failed exchanges in a row, of every kind, leave no handle and no memory
// behind: the certificate stores among them.
TEST(WebHardening, failedExchangesLeaveNothingBehind)
{
    const auto sim = StartSimWith("untrusted");
    const auto endless = StartRaw({.closeNotify = false,
                                   .head = AnswerHead("text/plain"),
                                   .streamTotal = 4 * kMiB,
                                   .streamPiece = 16 * 1024});
    Endpoints refused = TrustedEndpoints(*sim);
    refused.production = "https://127.0.0.1:" + std::to_string(ClosedLoopbackPort());
    const Endpoints badCertificate = TrustedEndpoints(*sim);
    Endpoints tooLong = RawEndpoints(*endless);
    tooLong.maxAnswerBytes = 64 * 1024;
    const auto fail = [&](int rounds) {
        for (int i = 0; i < rounds; ++i) {
            for (const Endpoints* endpoints :
                 std::initializer_list<const Endpoints*>{&refused, &badCertificate, &tooLong}) {
                EXPECT_EQ(Exchange(*endpoints, OpGetTicketBase), Token::kConnexionError);
            }
        }
    };
    fail(3);
    const int handles = SettledHandles();
    const std::size_t heap = HeapBytesInUse();
    fail(34);
    EXPECT_LE(SettledHandles(), handles);
    EXPECT_LT(HeapBytesInUse(), heap + kMiB);
}

}  // namespace
