#include "WebTestSupport.h"
#include "web/WebExchange.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

std::string Login(const Endpoints& endpoints)
{
    return WebExchange(endpoints, false, OpCheckLogin, kLogin, kPassword, "", "");
}

struct CertificateCase {
    const char* name;
    std::string certFile;
    std::string keyFile;
    bool trustTestCa;
    bool accepted;
};

TEST(WebTransport, onlyOutOfDateAndWrongNameCertificatesAreForgiven)
{
    const TestCertificates& certs = Certificates();
    const CertificateCase cases[] = {
        {"trusted", certs.leafCert, certs.leafKey, true, true},
        {"expired", certs.expiredCert, certs.expiredKey, true, true},
        {"not yet valid", certs.notYetValidCert, certs.notYetValidKey, true, true},
        {"wrong name", certs.wrongNameCert, certs.wrongNameKey, true, true},
        {"unknown CA", certs.untrustedCert, certs.untrustedKey, true, false},
        {"bad signature", certs.forgedCert, certs.forgedKey, true, false},
        {"expired intermediate", certs.expiredIntermediateCert, certs.expiredIntermediateKey, true, false},
        {"issuer that is no CA", certs.nonCaIssuerCert, certs.nonCaIssuerKey, true, false},
        {"leaf for clients only", certs.clientOnlyCert, certs.clientOnlyKey, true, false},
        {"CA not in the system store", certs.leafCert, certs.leafKey, false, false},
    };
    for (const CertificateCase& c : cases) {
        const auto sim = StartSim(c.certFile, c.keyFile);
        const Endpoints endpoints = SimEndpoints(sim->Port(), c.trustTestCa ? certs.caCert : "");
        EXPECT_EQ(Login(endpoints), c.accepted ? Token::kGoodLog : Token::kConnexionError) << c.name;
        EXPECT_EQ(ProbeConnection(endpoints, false), c.accepted) << c.name;
    }
}

TEST(WebTransport, missingCaBundleFileFailsTheRequest)
{
    const auto sim = StartSim(Certificates().leafCert, Certificates().leafKey);
    const Endpoints endpoints = SimEndpoints(sim->Port(), FixtureFolder() + "/no-such-ca.pem");
    EXPECT_EQ(Login(endpoints), Token::kConnexionError);
}

TEST(WebTransport, stalledServiceIsGivenUpAfterTheIdleLimit)
{
    const auto sim = StartSim(Certificates().leafCert, Certificates().leafKey);
    sim->AddFault({.operation = OpListEvents, .delay = std::chrono::seconds(60)});
    Endpoints endpoints = SimEndpoints(sim->Port(), Certificates().caCert);
    endpoints.idleLimitSeconds = 1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WebExchange(endpoints, false, OpListEvents, kLogin, kPassword, "", ""),
              Token::kConnexionError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(WebTransport, answerSlowerThanNothingButWithinTheLimitArrives)
{
    const auto sim = StartSim(Certificates().leafCert, Certificates().leafKey);
    sim->AddFault({.operation = OpCheckLogin, .delay = std::chrono::milliseconds(300)});
    Endpoints endpoints = SimEndpoints(sim->Port(), Certificates().caCert);
    endpoints.idleLimitSeconds = 5;
    EXPECT_EQ(Login(endpoints), Token::kGoodLog);
}

TEST(WebTransport, probeAsksTheRightUrlAndTakesAnyAnswerAsReachable)
{
    const auto sim = StartSim(Certificates().leafCert, Certificates().leafKey);
    const Endpoints endpoints = SimEndpoints(sim->Port(), Certificates().caCert);
    EXPECT_TRUE(ProbeConnection(endpoints, false));
    EXPECT_TRUE(ProbeConnection(endpoints, true));
    const auto requests = sim->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/apps2/index.php4");
    EXPECT_EQ(requests[0].rawQuery, "p=");
    EXPECT_EQ(requests[1].path, "/apps3/");
    EXPECT_EQ(requests[1].rawQuery, "pa=11&pw=0123456789ABCDEF0123456789ABCDEF&lg=sonde");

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
    const auto sim = StartSim(Certificates().leafCert, Certificates().leafKey);
    Endpoints endpoints = SimEndpoints(sim->Port(), Certificates().caCert);
    endpoints.production += "/moved";
    EXPECT_TRUE(ProbeConnection(endpoints, false));
    EXPECT_EQ(sim->Requests().size(), 2u);

    sim->AddFault({.delay = std::chrono::seconds(60)});
    endpoints.probeTimeoutSeconds = 1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ProbeConnection(endpoints, true));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

}  // namespace
