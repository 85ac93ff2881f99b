// The certificate rules and the time limits of the WinINet client, against the simulators
// that wine_web_driver started with each test certificate.
#include "WebTestAccounts.h"
#include "WebTestSim.h"
#include "web/WebExchange.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

std::string Login(const Endpoints& endpoints)
{
    return WebExchange(endpoints, false, OpCheckLogin, kLogin, kPassword, "", "");
}

TEST(WebTransportWin, onlyOutOfDateAndWrongNameCertificatesAreForgiven)
{
    const std::pair<const char*, bool> cases[] = {
        {"trusted", true},   {"expired", true},    {"notyet", true},
        {"wrongname", true}, {"untrusted", false}, {"forged", false},
    };
    for (const auto& [name, accepted] : cases) {
        const RemoteSim sim(name);
        const Endpoints endpoints = TrustedEndpoints(sim);
        EXPECT_EQ(Login(endpoints), accepted ? Token::kGoodLog : Token::kConnexionError) << name;
        EXPECT_EQ(ProbeConnection(endpoints, false), accepted) << name;
    }
}

TEST(WebTransportWin, silentServiceIsGivenUpAfterTheIdleLimitAndTheProbesTimeOut)
{
    RemoteSim sim("trusted");
    sim.ClearFaults();
    sim.AddFault({.operation = OpListEvents, .delay = std::chrono::seconds(20)});
    sim.AddFault({.operation = 11, .delay = std::chrono::seconds(20)});
    Endpoints endpoints = TrustedEndpoints(sim);
    endpoints.idleLimitSeconds = 1;
    endpoints.probeTimeoutSeconds = 1;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WebExchange(endpoints, false, OpListEvents, kLogin, kPassword, "", ""), Token::kConnexionError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ProbeConnection(endpoints, true));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    sim.ClearFaults();
}

TEST(WebTransportWin, answerPastTheSizeLimitIsRefused)
{
    RemoteSim sim("trusted");
    sim.ClearFaults();
    sim.AddFault({.operation = OpGetTicketBase, .body = std::string(300000, 'x')});
    Endpoints endpoints = TrustedEndpoints(sim);
    endpoints.maxAnswerBytes = 100000;
    EXPECT_EQ(WebExchange(endpoints, false, OpGetTicketBase, kLogin, kPassword, "981", ""), Token::kConnexionError);
    endpoints.maxAnswerBytes = 300000;
    EXPECT_EQ(WebExchange(endpoints, false, OpGetTicketBase, kLogin, kPassword, "981", ""), std::string(300000, 'x'));
    sim.ClearFaults();
}

// WinINet cannot tell a chunked body cut before its last chunk from a whole one, and no
// chunks may answer an HTTP/1.0 request: the WinINet client refuses them all.
TEST(WebTransportWin, chunkedAnswerIsAConnectionError_StricterThanProtocol)
{
    RemoteSim sim("trusted");
    sim.ClearFaults();
    sim.AddFault({.operation = OpListEvents, .body = "Gala;Salle B;42\n", .cut = SimCut::Chunked});
    EXPECT_EQ(WebExchange(TrustedEndpoints(sim), false, OpListEvents, kLogin, kPassword, "", ""),
              Token::kConnexionError);
    sim.ClearFaults();
}

}  // namespace
