#include "web/ContentTypeVerdict.h"

#include "web/WebExchange.h"

namespace {

// WinINet read the header into 30 bytes, so a value of 30 characters or more was never
// classified and its body came back as for text/plain. Callers rely on that.
constexpr size_t kContentTypeLimit = 29;

}  // namespace

std::optional<std::string> TokenForContentType(const std::string& value)
{
    if (value.size() > kContentTypeLimit || value == "text/plain") {
        return std::nullopt;
    }
    if (value == "text/bad_pw") {
        return Token::kBadLog;
    }
    if (value == "text/good_pw") {
        return Token::kGoodLog;
    }
    if (value == "text/ko") {
        return Token::kServerError;
    }
    if (value == "text/ok") {
        return Token::kProcessOk;
    }
    return Token::kErrorWeb;
}
