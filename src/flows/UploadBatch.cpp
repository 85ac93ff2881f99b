/*
 * Joins a batch's identifiers with "_" into one encoded id value and sends it as the upload
 * operation.
 */
#include "flows/UploadBatch.h"

#include "web/UrlEncoding.h"
#include "web/WebExchange.h"

std::string UploadQuery(const std::vector<std::string>& identifiers)
{
    std::string joined;
    for (const std::string& identifier : identifiers) {
        if (!joined.empty()) {
            joined += '_';
        }
        joined += identifier;
    }
    // Encoding is applied after joining, so the "_" separators go through it like any other
    // character.
    return "id=" + PercentEncode(joined);
}

bool SendUploadBatch(const Endpoints& endpoints, const Account& account,
                     const std::vector<std::string>& identifiers, ExchangeReport* report)
{
    // Any other answer, error tokens included, counts as a failed batch.
    return WebExchange(endpoints, account.testMode, OpUploadChecks, account.login, account.password,
                       std::string(), UploadQuery(identifiers), report)
           == Token::kProcessOk;
}
