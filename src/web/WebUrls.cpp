/*
 * Builds the service's addresses from the endpoints. The exchange address carries the operation
 * code, then id, extra query and credentials in that order; the probe address is the bare exchange
 * path in production or a separate test query otherwise.
 */
#include "web/WebUrls.h"

#include "web/UrlEncoding.h"

namespace {

const char* const kExchangePath = "/apps2/index.php4?p=";

}  // namespace

std::string ExchangeUrl(const Endpoints& endpoints, bool testMode, int32_t operation,
                        const std::string& login, const std::string& password, const std::string& id,
                        const std::string& extraQuery)
{
    std::string url =
        (testMode ? endpoints.staging : endpoints.production) + kExchangePath + std::to_string(operation);
    if (!id.empty()) {
        url += "&id=" + PercentEncode(id);
    }
    if (!extraQuery.empty()) {
        // extraQuery is appended without encoding; a missing leading & is supplied, so "x=1" and
        // "&x=1" give the same address.
        if (extraQuery.front() != '&') {
            url += '&';
        }
        url += extraQuery;
    }
    url += "&login=" + PercentEncode(login) + "&password=" + PercentEncode(password);
    return url;
}

std::string ProbeUrl(const Endpoints& endpoints, bool testMode)
{
    if (!testMode) {
        return endpoints.production + kExchangePath;
    }
    return endpoints.probeTest + "/apps3/?pa=11&pw=" + PercentEncode(endpoints.probePw)
           + "&lg=" + PercentEncode(endpoints.probeLg);
}
