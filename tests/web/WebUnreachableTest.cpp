/*
 * Checks that a login exchange and a connection probe both fail as connection errors when the
 * service cannot be reached, whether the port refuses connections or the host name does not
 * resolve. It also checks that a probe of the reachable simulator succeeds and clears the failure
 * text. Each endpoint set starts from the trusted simulator's, so only the origins under test
 * change.
 */
#include "WebTestAccounts.h"
#include "WebTestRig.h"
#include "web/WebExchange.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Test mode is off, so the exchange goes to the production origin of the endpoints.
std::string Login(const Endpoints& endpoints)
{
    return WebExchange(endpoints, false, OpCheckLogin, kLogin, kPassword, "", "");
}

TEST(WebTransport, unreachableServiceIsAConnectionError)
{
    const auto sim = StartTrustedSim();
    Endpoints refused = TrustedEndpoints(*sim);
    // ClosedLoopbackPort hands back a port whose socket is already closed, so nothing listens
    // there and connects are refused.
    refused.staging = "https://localhost:" + std::to_string(ClosedLoopbackPort());
    refused.probeTest = refused.staging;
    refused.production = "https://127.0.0.1:" + std::to_string(ClosedLoopbackPort());
    Endpoints unresolvable = refused;
    // Names under .invalid never resolve, so these origins fail at name lookup instead of at
    // connect.
    unresolvable.production = "https://billetterie.dadudez.invalid";
    unresolvable.probeTest = "https://sonde.dadudez.invalid:2220";
    for (const Endpoints& endpoints : {refused, unresolvable}) {
        EXPECT_EQ(Login(endpoints), Token::kConnexionError) << endpoints.production;
        for (const bool testMode : {false, true}) {
            // It is seeded with a non-empty value so the test shows that the probe writes its own
            // reason.
            std::string failure = "stale";
            EXPECT_FALSE(ProbeConnection(endpoints, testMode, &failure)) << endpoints.production;
            // The journal keeps why the service could not be reached.
            EXPECT_TRUE(failure.find("connexion") != std::string::npos
                        || failure.find("nom introuvable") != std::string::npos)
                << failure;
        }
    }
    // On success the probe must empty the failure text, which the seeded value turning into ""
    // proves.
    std::string failure = "stale";
    EXPECT_TRUE(ProbeConnection(TrustedEndpoints(*sim), false, &failure));
    EXPECT_EQ(failure, "");
}

}  // namespace
