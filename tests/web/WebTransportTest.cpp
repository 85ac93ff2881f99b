// The certificate rules and the time limits of the web client, from one table for both
// platforms.
#include "WebTestAccounts.h"
#include "WebTestRig.h"
#include "web/WebExchange.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// An OpCheckLogin exchange for the fixture account; the report is filled only when one is given.
std::string Login(const Endpoints& endpoints, ExchangeReport* report = nullptr)
{
    return WebExchange(endpoints, false, OpCheckLogin, kLogin, kPassword, "", "", report);
}

// Out-of-date and wrong-name leaves are accepted; every chain or usage problem is refused. Each
// row starts its own simulator and checks that the exchange and the probe agree.
TEST(WebTransport, onlyOutOfDateAndWrongNameCertificatesAreForgiven)
{
    // A refusal names its reason for the journal: Windows in its own words (Windows-1252),
    // libcurl in its.
    const struct
    {
        const char* name;
        const char* certificate;
        bool trustTestCa;
        bool accepted;
        // Empty in accepted rows, where it is never read.
        const char* windowsReason;
    } cases[] = {
        {"trusted", "trusted", true, true, ""},
        {"expired", "expired", true, true, ""},
        {"not yet valid", "notyet", true, true, ""},
        {"wrong name", "wrongname", true, true, ""},
        {"unknown CA", "untrusted", true, false, "\xE9metteur inconnu"},
        {"bad signature", "forged", true, false, "signature invalide"},
        {"expired intermediate", "expiredintermediate", true, false, "\xE9metteur hors de ses dates"},
        {"issuer that is no CA", "nonca", true, false, "\xE9metteur sans droit d'\xE9mettre"},
        {"leaf for clients only", "clientonly", true, false, "non valable pour un service web"},
        {"CA not in the system store", "trusted", false, false, "\xE9metteur inconnu"},
    };
    for (const auto& c : cases) {
        const auto sim = StartSimWith(c.certificate);
        // With trustTestCa false the endpoints do not trust the test CA, which is how the last row
        // turns the trusted leaf into an unknown issuer.
        const Endpoints endpoints = EndpointsFor(*sim, c.trustTestCa);
        ExchangeReport report;
        EXPECT_EQ(Login(endpoints, &report), c.accepted ? Token::kGoodLog : Token::kConnexionError)
            << c.name << ": " << report.failure;
        std::string probeFailure;
        EXPECT_EQ(ProbeConnection(endpoints, false, &probeFailure), c.accepted)
            << c.name << ": " << probeFailure;
        if (!c.accepted) {
            // Every refusal must leave a cause in the report; its exact wording is checked only on
            // Windows.
            EXPECT_NE(report.failure, "") << c.name;
#ifdef _WIN32
            // The fixed prefix followed by the row's reason may stand anywhere in the failure
            // text.
            EXPECT_NE(
                report.failure.find(std::string("certificat du service refus\xE9 : ") + c.windowsReason),
                std::string::npos)
                << c.name << ": " << report.failure;
#endif
        }
    }
}

TEST(WebTransport, missingCaBundleFileFailsTheRequest)
{
    const auto sim = StartTrustedSim();
    Endpoints endpoints = TrustedEndpoints(*sim);
    // The suffix names a file that does not exist; the exchange must fail rather than go on
    // without the bundle.
    endpoints.caBundle += ".missing";
    EXPECT_EQ(Login(endpoints), Token::kConnexionError);
}

TEST(WebTransport, stalledServiceIsGivenUpAfterTheIdleLimit)
{
    const auto sim = StartTrustedSim();
    // The 60 s delay is far past the 1 s idle limit; the 30 s bound leaves room for slow machines
    // while still showing that the limit, not the delay, ended the exchange.
    sim->AddFault({.operation = OpListEvents, .delay = std::chrono::seconds(60)});
    Endpoints endpoints = TrustedEndpoints(*sim);
    endpoints.idleLimitSeconds = 1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WebExchange(endpoints, false, OpListEvents, kLogin, kPassword, "", ""), Token::kConnexionError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(WebTransport, answerSlowerThanNothingButWithinTheLimitArrives)
{
    const auto sim = StartTrustedSim();
    // 300 ms of silence stays well inside the 5 s idle limit set below, so the answer must still
    // arrive.
    sim->AddFault({.operation = OpCheckLogin, .delay = std::chrono::milliseconds(300)});
    Endpoints endpoints = TrustedEndpoints(*sim);
    endpoints.idleLimitSeconds = 5;
    EXPECT_EQ(Login(endpoints), Token::kGoodLog);
}

TEST(WebTransport, probeAsksTheRightUrlAndTakesAnyAnswerAsReachable)
{
    const auto sim = StartTrustedSim();
    const Endpoints endpoints = TrustedEndpoints(*sim);
    // One probe for each value of the flag; the recorded requests come in call order, so index 0
    // is the false probe and index 1 the true one.
    EXPECT_TRUE(ProbeConnection(endpoints, false));
    EXPECT_TRUE(ProbeConnection(endpoints, true));
    const auto requests = sim->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/apps2/index.php4");
    EXPECT_EQ(requests[0].rawQuery, "p=");
    EXPECT_EQ(requests[1].path, "/apps3/");
    EXPECT_EQ(requests[1].rawQuery, "pa=11&pw=0123456789ABCDEF0123456789ABCDEF&lg=sonde");

    // Error statuses, a missing content type and a long chunked body all count as reachable; the
    // last fault sets no status, so its message shows the default.
    const SimFault answers[] = {
        {.status = 404},
        {.contentType = "text/html", .status = 500},
        {.noContentType = true, .status = 503},
        {.body = std::string(100000, 'x'), .cut = SimCut::Chunked},
    };
    for (const SimFault& answer : answers) {
        sim->ClearFaults();
        sim->AddFault(answer);
        EXPECT_TRUE(ProbeConnection(endpoints, false)) << answer.status;
        EXPECT_TRUE(ProbeConnection(endpoints, true)) << answer.status;
    }
}

TEST(WebTransport, probeFollowsRedirectsAndGivesUpOnASilentService)
{
    const auto sim = StartTrustedSim();
    Endpoints endpoints = TrustedEndpoints(*sim);
    // A single probe call is expected to leave two requests recorded: the moved path and the one
    // it is sent on to.
    endpoints.production += "/moved";
    EXPECT_TRUE(ProbeConnection(endpoints, false));
    EXPECT_EQ(sim->Requests().size(), 2u);

    // This fault names no operation and is expected to stall the probe's request; a 1 s probe
    // limit against the 60 s delay must end it well under 30 s.
    sim->AddFault({.delay = std::chrono::seconds(60)});
    endpoints.probeTimeoutSeconds = 1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ProbeConnection(endpoints, true));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

}  // namespace
