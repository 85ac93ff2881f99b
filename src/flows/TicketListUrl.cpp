/*
 * Builds the ticket list address by appending the performance, login and password to the
 * production host as percent-encoded query values.
 */
#include "flows/TicketListUrl.h"

#include "web/UrlEncoding.h"

std::string TicketListUrl(const std::string& productionHost, const std::string& performanceId,
                          const std::string& login, const std::string& password)
{
    return productionHost + "/web/getListeBilletsPdf.php4?idRep=" + PercentEncode(performanceId)
           + "&login=" + PercentEncode(login) + "&password=" + PercentEncode(password);
}
