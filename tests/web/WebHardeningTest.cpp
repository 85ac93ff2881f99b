#include "RawTlsServer.h"
#include "WebTestSupport.h"
#include "web/WebExchange.h"

#include <gtest/gtest.h>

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
            EXPECT_EQ(Exchange(RawEndpoints(server), operation), closeNotify ? body : Token::ConnexionError)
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
        EXPECT_EQ(Exchange(endpoints, operation), Token::ConnexionError) << operation;
    }
    sim->AddFault({.operation = OpUploadChecks, .contentType = "text/plain", .cut = SimCut::Close});
    EXPECT_EQ(Exchange(endpoints, OpUploadChecks), Token::ConnexionError);
    sim->ClearFaults();
    sim->AddFault({.operation = OpUploadChecks, .body = std::string(2000, 'b'), .cut = SimCut::Close});
    EXPECT_EQ(Exchange(endpoints, OpUploadChecks), Token::ProcessOk);
}

}  // namespace
