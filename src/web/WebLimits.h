#pragma once

#include <cstddef>

// The bounds every web client of the program keeps, whatever library carries the request:
// a broken or hostile service must neither hold an exchange for ever nor fill the memory.
namespace WebLimits {

// Largest answer body read; a 100,000-ticket base is under 10 MB.
inline constexpr std::size_t kMaxAnswerBytes = 64u * 1024u * 1024u;

// The connection (TCP and TLS) must be up within this.
inline constexpr long kConnectSeconds = 30;

// The whole answer, headers and body, must be in within this.
inline constexpr long kWholeAnswerSeconds = 15 * 60;

// An exchange gives up when no byte has come for this long.
inline constexpr long kIdleSeconds = 60 * 60;

}  // namespace WebLimits
