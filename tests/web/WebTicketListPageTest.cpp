// The ticket list page as the browser asks for it, through the Linux client's request.
#include "WebTestSupport.h"
#include "web/CurlRequest.h"

#include <gtest/gtest.h>

namespace {

TEST(WebTicketListPage, showsTheBaseToItsAccountOnly)
{
    const auto sim = StartSim(Certificates().leafCert, Certificates().leafKey);
    const Endpoints endpoints = SimEndpoints(sim->Port(), Certificates().caCert);
    struct PageCase
    {
        std::string query;
        long status;
        bool listsTickets;
    };
    // 981 is the fixture's ticket base and marie;secret its first account; no base 404 exists, so
    // that query must be answered 404.
    const PageCase cases[] = {
        {"idRep=981&login=marie&password=secret", 200, true},
        {"idRep=981&login=marie&password=wrong", 403, false},
        {"idRep=404&login=marie&password=secret", 404, false},
    };
    for (const PageCase& c : cases) {
        const std::string url = endpoints.production + "/web/getListeBilletsPdf.php4?" + c.query;
        CurlRequest request(url, endpoints);
        std::string page;
        // The unary plus turns the captureless lambda into a plain function pointer, the form
        // curl's setopt takes; returning size * count tells curl every byte was taken, and any
        // smaller value would end the transfer with an error.
        request.Set(
            CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
                static_cast<std::string*>(out)->append(data, size * count);
                return size * count;
            });
        request.Set(CURLOPT_WRITEDATA, static_cast<void*>(&page));
        ASSERT_EQ(request.Perform(), CURLE_OK) << c.query;
        long status = 0;
        curl_easy_getinfo(request.Handle(), CURLINFO_RESPONSE_CODE, &status);
        EXPECT_EQ(status, c.status) << c.query;
        // Only the 200 page may contain a ticket line from base 981.
        EXPECT_EQ(page.find("T2;L\xE9on") != std::string::npos, c.listsTickets) << c.query;
    }
}

}  // namespace
