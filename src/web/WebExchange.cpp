#include "web/WebExchange.h"

#include "web/CurlRequest.h"
#include "web/WebUrls.h"

#include <optional>

namespace {

// WinINet read the header into 30 bytes, so a value of 30 characters or more was never
// classified and its body came back as for text/plain. Callers rely on that.
constexpr size_t kContentTypeLimit = 29;

// The token that the final answer's Content-Type stands for, or nothing when the body is
// the result.
std::optional<std::string> TokenForContentType(CURL* handle)
{
    curl_header* header = nullptr;
    std::string value;
    if (curl_easy_header(handle, "Content-Type", 0, CURLH_HEADER, -1, &header) == CURLHE_OK) {
        value = header->value;
    }
    if (value.size() > kContentTypeLimit || value == "text/plain") {
        return std::nullopt;
    }
    if (value == "text/bad_pw") {
        return Token::BadLog;
    }
    if (value == "text/good_pw") {
        return Token::GoodLog;
    }
    if (value == "text/ko") {
        return Token::ServerError;
    }
    if (value == "text/ok") {
        return Token::ProcessOk;
    }
    return Token::ErrorWeb;
}

struct Exchange {
    CURL* handle = nullptr;
    bool classified = false;
    std::optional<std::string> token{};
    std::string body{};
};

// libcurl hands over only the final answer's body (it skips those of redirects), so the
// first piece is the moment to classify. A token answer is not read any further.
size_t OnBody(char* data, size_t size, size_t count, void* userdata)
{
    auto* exchange = static_cast<Exchange*>(userdata);
    if (!exchange->classified) {
        exchange->classified = true;
        exchange->token = TokenForContentType(exchange->handle);
    }
    if (exchange->token) {
        return CURL_WRITEFUNC_ERROR;
    }
    exchange->body.append(data, size * count);
    return size * count;
}

struct Probe {
    CURL* handle = nullptr;
    bool answered = false;
};

// The probe only needs to know that the service answered: it stops at the end of the
// final answer's headers, so a slow or endless body cannot hold it.
size_t OnProbeHeader(char* data, size_t size, size_t count, void* userdata)
{
    const size_t length = size * count;
    const bool endOfHeaders = length <= 2 && length > 0 && (data[0] == '\r' || data[0] == '\n');
    if (!endOfHeaders) {
        return length;
    }
    auto* probe = static_cast<Probe*>(userdata);
    long status = 0;
    curl_easy_getinfo(probe->handle, CURLINFO_RESPONSE_CODE, &status);
    curl_header* location = nullptr;
    const bool interim = status < 200;
    const bool redirected = status >= 300 && status < 400
                            && curl_easy_header(probe->handle, "Location", 0, CURLH_HEADER, -1,
                                                &location) == CURLHE_OK;
    if (interim || redirected) {
        return length;
    }
    probe->answered = true;
    return CURL_WRITEFUNC_ERROR;
}

size_t DiscardBody(char*, size_t size, size_t count, void*)
{
    return size * count;
}

}  // namespace

std::string WebExchange(const Endpoints& endpoints, bool testMode, int32_t operation,
                        std::string login, std::string password, std::string id,
                        std::string extraQuery)
{
    CurlRequest request(ExchangeUrl(endpoints, testMode, operation, login, password, id, extraQuery),
                        endpoints);
    if (request.Handle() == nullptr) {
        return {};
    }
    Exchange exchange{.handle = request.Handle()};
    request.Set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    request.Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    request.Set(CURLOPT_LOW_SPEED_TIME, endpoints.idleLimitSeconds);
    request.Set(CURLOPT_WRITEFUNCTION, &OnBody);
    request.Set(CURLOPT_WRITEDATA, static_cast<void*>(&exchange));

    const CURLcode result = request.Perform();
    if (result == CURLE_WRITE_ERROR && exchange.token) {
        return *exchange.token;
    }
    // A body broken off (a short Content-Length or an unfinished chunked body) is not a
    // body: a truncated list or ticket base must never pass for a whole one.
    if (result != CURLE_OK) {
        return Token::ConnexionError;
    }
    if (!exchange.classified) {
        exchange.token = TokenForContentType(exchange.handle);
    }
    return exchange.token ? *exchange.token : exchange.body;
}

bool ProbeConnection(const Endpoints& endpoints, bool testMode)
{
    CurlRequest request(ProbeUrl(endpoints, testMode), endpoints);
    if (request.Handle() == nullptr) {
        return false;
    }
    Probe probe{.handle = request.Handle()};
    request.Set(CURLOPT_CONNECTTIMEOUT, endpoints.probeTimeoutSeconds);
    request.Set(CURLOPT_TIMEOUT, endpoints.probeTimeoutSeconds);
    request.Set(CURLOPT_HEADERFUNCTION, &OnProbeHeader);
    request.Set(CURLOPT_HEADERDATA, static_cast<void*>(&probe));
    request.Set(CURLOPT_WRITEFUNCTION, &DiscardBody);

    const CURLcode result = request.Perform();
    return result == CURLE_OK || probe.answered;
}
