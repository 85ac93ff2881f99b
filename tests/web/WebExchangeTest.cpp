/*
 * Runs WebExchange and ProbeConnection against one HTTPS service simulator shared by the whole
 * suite. SetUp clears faults and recorded requests and rebuilds the endpoints, so nothing a test
 * changes reaches the next. Each test either checks what WebExchange returns or reads back the
 * requests the simulator recorded. Faults added with AddFault reshape the answer to a matching
 * request, to show how content type, lost bodies, redirects and concurrent calls turn into tokens
 * or body text.
 */
#include "WebTestAccounts.h"
#include "WebTestRig.h"
#include "web/WebExchange.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace {

// One simulator with a trusted certificate for the whole suite (in this process on Linux,
// beside Wine on Windows); each test starts with no fault and an empty log.
class WebExchangeTest : public ::testing::Test
{
protected:
    // release hands ownership to the static pointer, which is deleted once after the last test.
    static void SetUpTestSuite() { s_sim = StartTrustedSim().release(); }
    static void TearDownTestSuite()
    {
        delete s_sim;
        s_sim = nullptr;
    }
    void SetUp() override
    {
        s_sim->ClearFaults();
        s_sim->ClearRecords();
        // The endpoints are rebuilt for each test because some tests change them, as the redirect
        // test does by appending "/moved".
        m_endpoints = TrustedEndpoints(*s_sim);
    }

    std::string Exchange(int32_t operation, const std::string& id = "", const std::string& extraQuery = "")
    {
        return WebExchange(m_endpoints, false, operation, kLogin, kPassword, id, extraQuery);
    }

    static TestSim* s_sim;
    Endpoints m_endpoints;
};

TestSim* WebExchangeTest::s_sim = nullptr;

struct QueryCase
{
    int32_t operation;
    std::string id;
    std::string extraQuery;
    std::string rawQuery;
    std::string result;
};

TEST_F(WebExchangeTest, eachOperationSendsItsQueryAndGetsItsAnswer)
{
    // The expected query is p and the operation, then id when one is given, then login and
    // password, in that order.
    const std::string credentials = "&login=marie&password=secret";
    // extraQuery is appended without doubling a leading "&", so "id=A_B_C" and "&id=D" each give
    // one id. An id is percent-encoded, so "../accounts" arrives as "..%2Faccounts" and finds
    // nothing. The unknown operation 99 still sends its request and gets the server error token.
    const QueryCase cases[] = {
        {OpCheckLogin, "", "", "p=21" + credentials, Token::kGoodLog},
        {OpListEvents, "", "", "p=31" + credentials, "Gala;Salle B;42\nF\xEAte;7\n"},
        {OpListPerformances, "42", "", "p=41&id=42" + credentials, "251220062030;981\n241220062030;982\n"},
        {OpGetTicketBase, "981", "", "p=51&id=981" + credentials, "2\nT1;Dupont\nT2;L\xE9on\n"},
        {OpUploadChecks, "", "id=A_B_C", "p=61&id=A_B_C" + credentials, Token::kProcessOk},
        {OpUploadChecks, "", "&id=D", "p=61&id=D" + credentials, Token::kProcessOk},
        {OpListPerformances, "404", "", "p=41&id=404" + credentials, ""},
        {OpGetTicketBase, "../accounts", "", "p=51&id=..%2Faccounts" + credentials, ""},
        {99, "", "", "p=99" + credentials, Token::kServerError},
    };
    for (const QueryCase& c : cases) {
        // Records are cleared for each case, so exactly one request must be seen per exchange.
        s_sim->ClearRecords();
        EXPECT_EQ(Exchange(c.operation, c.id, c.extraQuery), c.result) << c.rawQuery;
        const auto requests = s_sim->Requests();
        ASSERT_EQ(requests.size(), 1u) << c.rawQuery;
        EXPECT_EQ(requests[0].path, "/apps2/index.php4");
        EXPECT_EQ(requests[0].rawQuery, c.rawQuery);
    }
}

TEST_F(WebExchangeTest, requestsIdentifyTheAppAndRefuseCaches)
{
    EXPECT_EQ(Exchange(OpCheckLogin), Token::kGoodLog);
    EXPECT_TRUE(ProbeConnection(m_endpoints, false));
    const auto requests = s_sim->Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Both the exchange and the probe send a request, and both must carry the headers below; only
    // the first request's protocol version is checked.
    EXPECT_EQ(requests[0].version, "HTTP/1.0");
    for (const RecordedRequest& request : requests) {
        ASSERT_NE(request.Header("User-Agent"), nullptr);
        EXPECT_EQ(*request.Header("User-Agent"), "Appli Dadudez Version 1.4.4");
        ASSERT_NE(request.Header("Pragma"), nullptr);
        EXPECT_EQ(*request.Header("Pragma"), "no-cache");
        ASSERT_NE(request.Header("Cache-Control"), nullptr);
        EXPECT_EQ(*request.Header("Cache-Control"), "no-cache");
    }
}

TEST_F(WebExchangeTest, wrongAccountGetsBadLogForEveryOperation)
{
    for (int32_t operation :
         {OpCheckLogin, OpListEvents, OpListPerformances, OpGetTicketBase, OpUploadChecks}) {
        // A wrong password gives kBadLog for every operation, and no upload id is recorded.
        EXPECT_EQ(WebExchange(m_endpoints, false, operation, kLogin, "wrong", "42", ""), Token::kBadLog)
            << operation;
    }
    EXPECT_TRUE(s_sim->UploadedIds().empty());
}

TEST_F(WebExchangeTest, oddLoginPasswordAndIdReachTheServiceIntact)
{
    // The id holds "&", "=", "#", a space and a high byte, all of which must be encoded to arrive
    // as one value.
    const std::string oddId = "7&p=61#x y\xE9";
    EXPECT_EQ(WebExchange(m_endpoints, false, OpCheckLogin, kOddLogin, kOddPassword, "", ""),
              Token::kGoodLog);
    EXPECT_EQ(WebExchange(m_endpoints, false, OpListPerformances, kOddLogin, kOddPassword, oddId, ""), "");
    const auto requests = s_sim->Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const RecordedRequest& request : requests) {
        ASSERT_NE(request.Param("login"), nullptr);
        ASSERT_NE(request.Param("password"), nullptr);
        EXPECT_EQ(*request.Param("login"), kOddLogin);
        EXPECT_EQ(*request.Param("password"), kOddPassword);
    }
    // Nothing was injected: the keys are exactly those the exchange sent.
    ASSERT_EQ(requests[1].params.size(), 4u);
    EXPECT_EQ(requests[1].params[0], std::make_pair(std::string("p"), std::string("41")));
    // The four keys are p, id, login and password, so the "&p=61" inside the id did not become a
    // key.
    EXPECT_EQ(requests[1].params[1], std::make_pair(std::string("id"), oddId));
}

TEST_F(WebExchangeTest, uploadRecordsIdentifiersAndARefusedBatchStaysRefused)
{
    // The fault hits only the second upload, whose text/ko answer gives kServerError. The recorded
    // ids are the batches split at "_", with empty pieces kept: "A_B" gives A and B and "_D" gives
    // an empty id and D, while the refused "C" is not recorded.
    s_sim->AddFault({.operation = OpUploadChecks, .nth = 2, .contentType = "text/ko"});
    EXPECT_EQ(Exchange(OpUploadChecks, "", "id=A_B"), Token::kProcessOk);
    EXPECT_EQ(Exchange(OpUploadChecks, "", "id=C"), Token::kServerError);
    EXPECT_EQ(Exchange(OpUploadChecks, "", "id=_D"), Token::kProcessOk);
    EXPECT_EQ(s_sim->UploadedIds(), (std::vector<std::string>{"A", "B", "", "D"}));
}

struct AnswerCase
{
    const char* name;
    SimFault fault;
    std::string result;
};

TEST_F(WebExchangeTest, contentTypeDecidesTheResult)
{
    const std::string body = "Gala;Salle B;42\nF\xEAte;7\n";
    // Only the exact small-letter types text/good_pw, text/bad_pw, text/ok and text/ko map to
    // their tokens, and the status code does not change that. text/plain returns the body, and the
    // body "<NO LOG AVAILABLE>" maps to its own token. The two charset cases differ by one
    // character in length and get opposite results, and a long type that is not text at all still
    // returns the body.
    const AnswerCase cases[] = {
        {"good_pw", {.contentType = "text/good_pw"}, Token::kGoodLog},
        {"bad_pw", {.contentType = "text/bad_pw"}, Token::kBadLog},
        {"ok", {.contentType = "text/ok"}, Token::kProcessOk},
        {"ko", {.contentType = "text/ko"}, Token::kServerError},
        {"plain", {.contentType = "text/plain"}, body},
        {"plain, empty body", {.contentType = "text/plain", .body = ""}, ""},
        {"no log available", {.body = "<NO LOG AVAILABLE>"}, Token::kNoLogAvailable},
        {"capitals", {.contentType = "TEXT/OK"}, Token::kErrorWeb},
        {"charset UTF-8", {.contentType = "text/plain; charset=UTF-8"}, Token::kErrorWeb},
        {"29 characters", {.contentType = "text/plain; charset=ISO8859-1"}, Token::kErrorWeb},
        {"30 characters", {.contentType = "text/plain; charset=ISO-8859-1"}, body},
        {"30 characters, not text", {.contentType = "application/x-thirty-characters"}, body},
        {"html", {.contentType = "text/html"}, Token::kErrorWeb},
        {"empty value", {.contentType = ""}, Token::kErrorWeb},
        {"no header", {.noContentType = true}, Token::kErrorWeb},
        {"error status, ok", {.contentType = "text/ok", .status = 500}, Token::kProcessOk},
        {"error page", {.contentType = "text/html", .status = 404}, Token::kErrorWeb},
        {"ok with a long body",
         {.contentType = "text/ok", .body = std::string(100000, 'x')},
         Token::kProcessOk},
    };
    for (const AnswerCase& c : cases) {
        s_sim->ClearFaults();
        // Each fault is copied and pinned to OpListEvents, so the table rows need not name the
        // operation.
        SimFault fault = c.fault;
        fault.operation = OpListEvents;
        s_sim->AddFault(fault);
        EXPECT_EQ(Exchange(OpListEvents), c.result) << c.name;
    }
}

TEST_F(WebExchangeTest, bodyComesBackByteForByteNulBytesIncluded_StricterThanProtocol)
{
    // One body holds a NUL with more text after it, and the other holds 4 MiB of seeded
    // pseudo-random bytes, so a stop at NUL or any byte conversion would change the size or the
    // content.
    std::string zeroInside = "T1;Dupont\n";
    zeroInside += '\0';
    zeroInside += std::string(600, 'z') + "\nT2;L\xE9on\n";
    std::string large(4 * 1024 * 1024, '\0');
    std::mt19937 random(42);
    for (char& c : large) {
        c = static_cast<char>(random());
    }
    for (const std::string& body : {zeroInside, large}) {
        s_sim->ClearFaults();
        s_sim->AddFault({.operation = OpGetTicketBase, .body = body});
        const std::string result = Exchange(OpGetTicketBase, "981");
        EXPECT_EQ(result.size(), body.size());
        // Comparing with == inside EXPECT_TRUE keeps gtest from printing megabytes of bytes when
        // the check fails.
        EXPECT_TRUE(result == body);
    }
}

struct CutCase
{
    SimCut cut;
    std::string contentType;
    std::size_t bodySize;
    std::string result;
};

TEST_F(WebExchangeTest, bodyBrokenOffIsAConnectionError)
{
    // Plain text and the 30-character type both need the body, so a cut in a Content-Length or
    // chunked body gives kConnexionError.
    const CutCase cases[] = {
        {SimCut::ContentLength, "text/plain", 200000, Token::kConnexionError},
        {SimCut::Chunked, "text/plain", 200000, Token::kConnexionError},
        {SimCut::ContentLength, "text/plain; charset=ISO-8859-1", 200000, Token::kConnexionError},
        // A token answer's body is never read, so its loss does not matter, even when
        // the connection breaks before the first byte of it.
        {SimCut::ContentLength, "text/ok", 200000, Token::kProcessOk},
        {SimCut::ContentLength, "text/ok", 0, Token::kProcessOk},
        {SimCut::Chunked, "text/ko", 0, Token::kServerError},
    };
    for (const CutCase& c : cases) {
        s_sim->ClearFaults();
        s_sim->AddFault({.operation = OpGetTicketBase,
                         .contentType = c.contentType,
                         .body = std::string(c.bodySize, 'b'),
                         .cut = c.cut});
        EXPECT_EQ(Exchange(OpGetTicketBase, "981"), c.result) << c.contentType << " " << c.bodySize;
    }
}

TEST_F(WebExchangeTest, redirectIsFollowedAndOnlyTheFinalAnswerCounts)
{
    m_endpoints.production += "/moved";
    // The redirect itself says good_pw; the final answer says nothing.
    s_sim->AddFault({.operation = OpCheckLogin, .noContentType = true});
    s_sim->AddFault({.nth = 1, .contentType = "text/good_pw"});
    EXPECT_EQ(Exchange(OpCheckLogin), Token::kErrorWeb);
    s_sim->ClearFaults();
    EXPECT_EQ(Exchange(OpListEvents), "Gala;Salle B;42\nF\xEAte;7\n");
    const auto requests = s_sim->Requests();
    // Each exchange makes two requests, the redirect and its target, so the second exchange is
    // requests 2 and 3. The query reaches the target unchanged.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[2].path, "/moved/apps2/index.php4");
    EXPECT_EQ(requests[3].path, "/apps2/index.php4");
    EXPECT_EQ(requests[3].rawQuery, "p=31&login=marie&password=secret");
}

TEST_F(WebExchangeTest, redirectToPlainHttpOrInACircleFails)
{
    const std::string plain = "http://localhost:" + std::to_string(s_sim->Port()) + "/apps2/index.php4";
    const std::string self = "/apps2/index.php4?p=21&login=marie&password=secret";
    // A redirect to plain http and a redirect back to the same URL both end in kConnexionError,
    // even though that answer says good_pw.
    for (const std::string& location : {plain, self}) {
        s_sim->ClearFaults();
        s_sim->AddFault({.operation = OpCheckLogin, .contentType = "text/good_pw", .location = location});
        EXPECT_EQ(Exchange(OpCheckLogin), Token::kConnexionError) << location;
    }
}

TEST_F(WebExchangeTest, exchangesRunSafelyOnSeveralThreadsAtOnce)
{
    // The eight threads share the fixture and its endpoints. Each thread writes only its own
    // result slot, and the results are compared only after every thread has been joined.
    std::vector<std::string> results(8);
    std::vector<std::thread> threads;
    for (std::string& result : results) {
        threads.emplace_back([this, &result] { result = Exchange(OpListEvents); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::string& result : results) {
        EXPECT_EQ(result, "Gala;Salle B;42\nF\xEAte;7\n");
    }
}

}  // namespace
