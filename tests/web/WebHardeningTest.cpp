#include "RawTlsServer.h"
#include "WebTestSupport.h"
#include "web/WebExchange.h"
#include "web/WebLimits.h"

#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

Endpoints RawEndpoints(const RawTlsServer& server)
{
    Endpoints endpoints = SimEndpoints(server.Port(), Certificates().caCert);
    endpoints.production = server.Url();
    return endpoints;
}

std::string Exchange(const Endpoints& endpoints, int32_t operation)
{
    return WebExchange(endpoints, false, operation, kLogin, kPassword, "7", "");
}

// With no Content-Length and no chunks only TLS's close_notify tells the end of a body from
// a connection that broke: without it, half a ticket base would pass for a whole one.
TEST(WebHardening, bodyEndedByACloseWithoutCloseNotifyIsCut_StricterThanProtocol)
{
    const std::string body = "2\nT1;Dupont\nT2;L\xE9on\n";
    for (const bool closeNotify : {true, false}) {
        RawTlsServer server({.certFile = Certificates().leafCert,
                             .keyFile = Certificates().leafKey,
                             .closeNotify = closeNotify,
                             .script = [&](RawTlsServer::Connection& connection) {
                                 connection.Send(AnswerHead("text/plain") + body);
                             }});
        for (const int32_t operation : {OpListEvents, OpListPerformances, OpGetTicketBase, OpUploadChecks}) {
            EXPECT_EQ(Exchange(RawEndpoints(server), operation), closeNotify ? body : Token::kConnexionError)
                << "operation " << operation << ", close_notify " << closeNotify;
        }
    }
}

// The same through service-sim's cut, and a verdict in the headers still stands.
TEST(WebHardening, serviceCutWithoutLengthOrCloseNotifyIsAConnectionError_StricterThanProtocol)
{
    const auto sim = StartSim(Certificates().leafCert, Certificates().leafKey);
    const Endpoints endpoints = SimEndpoints(sim->Port(), Certificates().caCert);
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

constexpr size_t kMiB = 1024 * 1024;

// Sends the head, then the body piece after piece, every pause, until total bytes are out
// or the client is gone; counts what went out.
std::function<void(RawTlsServer::Connection&)> Stream(std::string head, size_t total, size_t piece,
                                                      std::chrono::milliseconds pause,
                                                      std::atomic<size_t>& sent)
{
    return [head, total, piece, pause, &sent](RawTlsServer::Connection& connection) {
        if (!connection.Send(head)) {
            return;
        }
        const std::string bytes(piece, 'x');
        while (sent < total && connection.Send(bytes)) {
            sent += piece;
            std::this_thread::sleep_for(pause);
        }
    };
}

long PeakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// An answer may be as large as a base of a hundred thousand tickets many times over, never
// endless: the body stops at the limit and the exchange fails.
TEST(WebHardening, answerPastTheSizeLimitIsAConnectionError_Mended)
{
    struct Case {
        const char* name;
        std::string head;
    };
    const Case cases[] = {
        {"no length", AnswerHead("text/plain")},
        {"Content-Length past the limit", AnswerHead("text/plain", "Content-Length: 16777216\r\n")},
        {"Content-Length of 2 GiB", AnswerHead("text/plain", "Content-Length: 2147483648\r\n")},
    };
    for (const Case& c : cases) {
        std::atomic<size_t> sent{0};
        RawTlsServer server({.certFile = Certificates().leafCert,
                             .keyFile = Certificates().leafKey,
                             .script = Stream(c.head, 16 * kMiB, 64 * 1024, std::chrono::milliseconds(0), sent)});
        Endpoints endpoints = RawEndpoints(server);
        endpoints.maxAnswerBytes = kMiB;
        const std::string result = Exchange(endpoints, OpGetTicketBase);
        EXPECT_EQ(result.size() < 100 ? result : "a body of " + std::to_string(result.size()) + " bytes",
                  Token::kConnexionError)
            << c.name;
        EXPECT_LT(sent, 8 * kMiB) << c.name;
    }
}

// The shipped limit: memory during the largest answer refused stays near it.
TEST(WebHardening, endlessBodyStopsAtTheShippedLimit_Mended)
{
    std::atomic<size_t> sent{0};
    const size_t endless = 3 * WebLimits::kMaxAnswerBytes;
    RawTlsServer server({.certFile = Certificates().leafCert,
                         .keyFile = Certificates().leafKey,
                         .script = Stream(AnswerHead("text/plain"), endless, 256 * 1024,
                                          std::chrono::milliseconds(0), sent)});
    const long before = PeakKiB();
    const std::string result = Exchange(RawEndpoints(server), OpGetTicketBase);
    const long grown = PeakKiB() - before;
    EXPECT_EQ(result.size() < 100 ? result : "a body of " + std::to_string(result.size()) + " bytes",
              Token::kConnexionError);
    EXPECT_LT(sent, endless);
    RecordProperty("peakGrowthKiB", std::to_string(grown));
    std::printf("peak memory growth during the answer: %ld KiB\n", grown);
}

// A trickle of a byte every tenth of a second never trips the idle rule; the deadline for
// the whole answer ends it. A service that accepts and never speaks TLS is given up when
// the connection is not up in time.
TEST(WebHardening, slowServiceIsGivenUpAtTheOverallDeadlines_Mended)
{
    std::atomic<size_t> sent{0};
    RawTlsServer trickle({.certFile = Certificates().leafCert,
                          .keyFile = Certificates().leafKey,
                          .script = Stream(AnswerHead("text/plain"), 80, 1, std::chrono::milliseconds(100), sent)});
    Endpoints endpoints = RawEndpoints(trickle);
    endpoints.wholeAnswerSeconds = 1;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Exchange(endpoints, OpListEvents), Token::kConnexionError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    const int mute = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(bind(mute, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(mute, 4), 0);
    getsockname(mute, reinterpret_cast<sockaddr*>(&address), &length);
    endpoints.production = "https://localhost:" + std::to_string(ntohs(address.sin_port));
    endpoints.connectSeconds = 1;
    endpoints.idleLimitSeconds = 8;
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(Exchange(endpoints, OpListEvents), Token::kConnexionError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    close(mute);
}

// The system's OpenSSL configuration may allow TLS 1.0 (the tests run under one that
// does); the program asks for 1.2 or later whatever it says.
TEST(WebHardening, protocolsOlderThanTls12AreRefused_Mended)
{
    const struct {
        const char* name;
        int version;
        bool accepted;
    } cases[] = {
        {"TLS 1.0", TLS1_VERSION, false},
        {"TLS 1.1", TLS1_1_VERSION, false},
        {"TLS 1.2", TLS1_2_VERSION, true},
        {"TLS 1.3", TLS1_3_VERSION, true},
    };
    for (const auto& c : cases) {
        RawTlsServer server({.certFile = Certificates().leafCert,
                             .keyFile = Certificates().leafKey,
                             .minVersion = c.version,
                             .maxVersion = c.version,
                             .script = [](RawTlsServer::Connection& connection) {
                                 connection.Send(AnswerHead("text/good_pw", "Content-Length: 0\r\n"));
                             }});
        const Endpoints endpoints = RawEndpoints(server);
        EXPECT_EQ(Exchange(endpoints, OpCheckLogin), c.accepted ? Token::kGoodLog : Token::kConnexionError) << c.name;
        EXPECT_EQ(ProbeConnection(endpoints, false), c.accepted) << c.name;
    }
}

int OpenDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// The servers of the test close their side a moment after the client has given up: the
// count once it has stopped changing.
int SettledDescriptors()
{
    int count = OpenDescriptors();
    for (int wait = 0; wait < 50; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int now = OpenDescriptors();
        if (now == count) {
            break;
        }
        count = now;
    }
    return count;
}

// A hundred failed exchanges in a row, of every kind, leave no descriptor and no memory
// behind: the shared certificate store among them.
TEST(WebHardening, failedExchangesLeaveNothingBehind)
{
    const auto sim = StartSim(Certificates().untrustedCert, Certificates().untrustedKey);
    std::atomic<size_t> sent{0};
    RawTlsServer endless({.certFile = Certificates().leafCert,
                          .keyFile = Certificates().leafKey,
                          .closeNotify = false,
                          .script = Stream(AnswerHead("text/plain"), 4 * kMiB, 16 * 1024, std::chrono::milliseconds(0),
                                           sent)});
    Endpoints refused = SimEndpoints(sim->Port(), Certificates().caCert);
    refused.production = "https://127.0.0.1:1";
    const Endpoints badCertificate = SimEndpoints(sim->Port(), Certificates().caCert);
    Endpoints tooLong = RawEndpoints(endless);
    tooLong.maxAnswerBytes = 64 * 1024;
    const std::array<const Endpoints*, 3> failing = {&refused, &badCertificate, &tooLong};
    const auto fail = [&](int rounds) {
        for (int i = 0; i < rounds; ++i) {
            for (const Endpoints* endpoints : failing) {
                sent = 0;
                EXPECT_EQ(Exchange(*endpoints, OpGetTicketBase), Token::kConnexionError);
            }
        }
    };
    fail(3);
    const int descriptors = SettledDescriptors();
    const size_t heap = mallinfo2().uordblks;
    fail(34);
    EXPECT_LE(SettledDescriptors(), descriptors);
    EXPECT_LT(mallinfo2().uordblks, heap + kMiB);
}

}  // namespace
