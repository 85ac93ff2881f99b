#pragma once

#include "web/Endpoints.h"
#include "web/ExchangeReport.h"

#include <cstdint>
#include <string>

// Operation codes, sent as the query key "p".
enum WebOperation : int32_t
{
    OpCheckLogin = 21,
    OpListEvents = 31,
    OpListPerformances = 41,
    OpGetTicketBase = 51,
    OpUploadChecks = 61,
};

// Result tokens. A result is a token only by exact, case-sensitive equality with the
// whole text; anything else is a response body.
namespace Token {
inline constexpr const char* kGoodLog = "<GOOD LOG>";
inline constexpr const char* kBadLog = "<BAD LOG>";
inline constexpr const char* kProcessOk = "<PROCESS OK>";
inline constexpr const char* kServerError = "<SERVER ERROR>";
inline constexpr const char* kErrorWeb = "<ERROR WEB>";
inline constexpr const char* kConnexionError = "<CONNEXION ERROR>";
inline constexpr const char* kNoLogAvailable = "<NO LOG AVAILABLE>";
}  // namespace Token

// Whether text is one of the result tokens, whole.
bool IsResultToken(const std::string& text);

// One blocking HTTPS GET on /apps2/index.php4, reduced to a result token or a body; report,
// when given, tells what the exchange met. Safe to call from several threads at once.
std::string WebExchange(const Endpoints& endpoints, bool testMode, int32_t operation, std::string login,
                        std::string password, std::string id, std::string extraQuery,
                        ExchangeReport* report = nullptr);

// Whether the service answers at all (any HTTP status counts); failure, when given, says why
// it did not (Windows-1252).
bool ProbeConnection(const Endpoints& endpoints, bool testMode, std::string* failure = nullptr);
