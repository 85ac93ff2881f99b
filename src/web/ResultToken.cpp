/*
 * Tells whether text equals one of the seven Token results exactly: the whole string is compared,
 * so a trailing blank or line feed means no match.
 */
#include "web/WebExchange.h"

#include <algorithm>
#include <string_view>

bool IsResultToken(const std::string& text)
{
    constexpr std::string_view kTokens[] = {Token::kGoodLog,       Token::kBadLog,   Token::kProcessOk,
                                            Token::kServerError,   Token::kErrorWeb, Token::kConnexionError,
                                            Token::kNoLogAvailable};
    return std::find(std::begin(kTokens), std::end(kTokens), text) != std::end(kTokens);
}
