#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What one web exchange met, for the journal: the operation, the final answer's status and
// kind, the body's size against the size it announced, and why it failed. Never a byte of the
// request or of the body.
struct ExchangeReport
{
    std::int32_t operation = 0;
    int status = 0;  // the final answer's HTTP status; 0 when none came
    std::string contentType{};
    // The answer's type was a verdict, and its body was not read.
    bool verdictByType = false;
    std::uint64_t received = 0;  // body bytes taken
    std::optional<std::uint64_t> announced{};
    std::string failure{};  // Windows-1252; empty when the exchange went through
};

// The words that both platforms' exchanges give the same failures.
namespace ExchangeFailure {
inline constexpr const char* kUnprepared = "requ\xEAte impossible \xE0 pr\xE9parer";
inline constexpr const char* kHeadersUnfinished = "en-t\xEAtes de la r\xE9ponse inachev\xE9s";
inline constexpr const char* kCutBeforeEnd = "r\xE9ponse coup\xE9"
                                             "e avant sa fin";
inline constexpr const char* kConnectionCut = "connexion coup\xE9"
                                              "e";
}  // namespace ExchangeFailure

// The report as one Windows-1252 text: "op\xE9ration 51, HTTP 200, text/plain, 1200 octets
// re\xE7us sur 5000 annonc\xE9s, r\xE9ponse coup\xE9e".
std::string DescribeExchange(const ExchangeReport& report);
