#include "web/WebExchange.h"

#include "web/ContentTypeVerdict.h"
#include "web/CurlRequest.h"
#include "web/WebUrls.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// The final answer's Content-Type, empty when it has none.
std::string ContentTypeOf(CURL* handle)
{
    curl_header* header = nullptr;
    return curl_easy_header(handle, "Content-Type", 0, CURLH_HEADER, -1, &header) == CURLHE_OK
               ? header->value
               : std::string();
}

// The token that the final answer's Content-Type stands for, or nothing when the body is
// the result.
std::optional<std::string> VerdictOf(CURL* handle)
{
    return TokenForContentType(ContentTypeOf(handle));
}

// Watches the header blocks of an exchange for the one of the answer that ends it: a
// redirect's own headers say nothing about the service's verdict.
struct HeaderWatch
{
    CURL* handle = nullptr;
    bool stopAtFinalHeaders = false;
    bool finalHeaders = false;
};

size_t OnHeader(char* data, size_t size, size_t count, void* userdata)
{
    auto* watch = static_cast<HeaderWatch*>(userdata);
    const size_t length = size * count;
    const std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
        watch->finalHeaders = false;
        return length;
    }
    if (line != "\r\n" && line != "\n") {
        return length;
    }
    long status = 0;
    curl_easy_getinfo(watch->handle, CURLINFO_RESPONSE_CODE, &status);
    curl_header* location = nullptr;
    const bool redirect =
        status >= 300 && status < 400
        && curl_easy_header(watch->handle, "Location", 0, CURLH_HEADER, -1, &location) == CURLHE_OK;
    watch->finalHeaders = status >= 200 && !redirect;
    // The probe only needs to know that the service answered: stopping here means a slow
    // or endless body cannot hold it.
    return watch->finalHeaders && watch->stopAtFinalHeaders ? CURL_WRITEFUNC_ERROR : length;
}

struct Exchange
{
    CURL* handle = nullptr;
    std::size_t maxBytes = 0;
    bool classified = false;
    std::optional<std::string> token{};
    std::string body{};
};

// libcurl hands over only the final answer's body (it skips those of redirects), so the
// first piece is the moment to classify. A token answer is not read any further.
size_t OnBody(char* data, size_t size, size_t count, void* userdata)
{
    auto* exchange = static_cast<Exchange*>(userdata);
    std::string& body = exchange->body;
    if (!exchange->classified) {
        exchange->classified = true;
        exchange->token = VerdictOf(exchange->handle);
        // An announced length (never past the limit, refused before reading) is taken at once:
        // growing by doubling would hold the old and the new copy side by side on the way.
        curl_off_t announced = -1;
        if (!exchange->token
            && curl_easy_getinfo(exchange->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK
            && announced > 0 && static_cast<std::size_t>(announced) <= exchange->maxBytes) {
            body.reserve(static_cast<std::size_t>(announced));
        }
    }
    if (exchange->token) {
        return CURL_WRITEFUNC_ERROR;
    }
    const size_t length = size * count;
    if (length > exchange->maxBytes - body.size()) {
        return CURL_WRITEFUNC_ERROR;
    }
    // Grown by doubling as usual, but never past the limit: memory stays near it even for
    // the largest answer allowed.
    if (body.size() + length > body.capacity()) {
        body.reserve(std::min(std::max(body.size() + length, 2 * body.capacity()), exchange->maxBytes));
    }
    body.append(data, length);
    return length;
}

size_t DiscardBody(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// The final answer as the report gives it; nothing of it when no final header block came.
void Describe(const CurlRequest& request, bool finalHeaders, std::size_t received, ExchangeReport& report)
{
    if (!finalHeaders) {
        return;
    }
    long status = 0;
    curl_easy_getinfo(request.Handle(), CURLINFO_RESPONSE_CODE, &status);
    report.status = static_cast<int>(status);
    report.contentType = ContentTypeOf(request.Handle());
    report.received = received;
    curl_off_t announced = -1;
    if (curl_easy_getinfo(request.Handle(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK
        && announced >= 0) {
        report.announced = static_cast<std::uint64_t>(announced);
    }
}

// Why a transfer failed, in the journal's words, with libcurl's own after them.
std::string TransferFailure(CURLcode result, const std::string& detail)
{
    std::string text;
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        text = "nom introuvable";
        break;
    case CURLE_COULDNT_CONNECT:
        text = "connexion refus\xE9"
               "e ou impossible";
        break;
    case CURLE_OPERATION_TIMEDOUT:
        text = "d\xE9lai d\xE9pass\xE9";
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        text = "certificat du service refus\xE9";
        break;
    case CURLE_SSL_CONNECT_ERROR:
        text = "n\xE9gociation TLS refus\xE9"
               "e";
        break;
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_WRITE_ERROR:
        text = "r\xE9ponse plus grande que la limite";
        break;
    case CURLE_PARTIAL_FILE:
        text = ExchangeFailure::kCutBeforeEnd;
        break;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
        text = ExchangeFailure::kConnectionCut;
        break;
    default:
        text = "\xE9"
               "chec de l'\xE9"
               "change ("
               + std::string(curl_easy_strerror(result)) + ")";
        break;
    }
    return detail.empty() ? text : text + " : " + detail;
}

}  // namespace

std::string WebExchange(const Endpoints& endpoints, bool testMode, int32_t operation, std::string login,
                        std::string password, std::string id, std::string extraQuery, ExchangeReport* report)
{
    ExchangeReport ignored;
    ExchangeReport& seen = report != nullptr ? *report : ignored;
    seen = ExchangeReport{.operation = operation};
    CurlRequest request(ExchangeUrl(endpoints, testMode, operation, login, password, id, extraQuery),
                        endpoints);
    if (request.Handle() == nullptr) {
        seen.failure = ExchangeFailure::kUnprepared;
        return {};
    }
    Exchange exchange{.handle = request.Handle(), .maxBytes = endpoints.maxAnswerBytes};
    HeaderWatch headers{.handle = request.Handle()};
    request.Set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    request.Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    request.Set(CURLOPT_LOW_SPEED_TIME, endpoints.idleLimitSeconds);
    request.Set(CURLOPT_CONNECTTIMEOUT, endpoints.connectSeconds);
    request.Set(CURLOPT_TIMEOUT, endpoints.wholeAnswerSeconds);
    // A larger announced length is refused before a byte of it is read.
    request.Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(endpoints.maxAnswerBytes));
    request.Set(CURLOPT_WRITEFUNCTION, &OnBody);
    request.Set(CURLOPT_WRITEDATA, static_cast<void*>(&exchange));
    request.Set(CURLOPT_HEADERFUNCTION, &OnHeader);
    request.Set(CURLOPT_HEADERDATA, static_cast<void*>(&headers));

    const CURLcode result = request.Perform();
    // The verdict is in the final answer's headers: once they are in, a transfer that
    // breaks before any body byte still carries it (an upload the service accepted must
    // not be reported as failed).
    if (!exchange.classified && headers.finalHeaders) {
        exchange.classified = true;
        exchange.token = VerdictOf(exchange.handle);
    }
    Describe(request, headers.finalHeaders, exchange.body.size(), seen);
    if (exchange.token) {
        seen.failure.clear();
        seen.verdictByType = true;
        return *exchange.token;
    }
    // A body broken off (a short Content-Length, an unfinished chunked body, or a close
    // without close_notify where the close was to end it) is not a body: a truncated list
    // or ticket base must never pass for a whole one. Nor is the nothing that follows a
    // header block the service never finished, even when it closed cleanly.
    if (result != CURLE_OK) {
        seen.failure = TransferFailure(result, request.ErrorText());
        return Token::kConnexionError;
    }
    if (!headers.finalHeaders) {
        seen.failure = ExchangeFailure::kHeadersUnfinished;
        return Token::kConnexionError;
    }
    if (!request.EndProved()) {
        seen.failure = "r\xE9ponse coup\xE9"
                       "e sans fin prouv\xE9"
                       "e (ni longueur, ni fin de chiffrement)";
        return Token::kConnexionError;
    }
    return std::move(exchange.body);
}

bool ProbeConnection(const Endpoints& endpoints, bool testMode, std::string* failure)
{
    std::string ignored;
    std::string& why = failure != nullptr ? *failure : ignored;
    why.clear();
    CurlRequest request(ProbeUrl(endpoints, testMode), endpoints);
    if (request.Handle() == nullptr) {
        why = ExchangeFailure::kUnprepared;
        return false;
    }
    HeaderWatch probe{.handle = request.Handle(), .stopAtFinalHeaders = true};
    request.Set(CURLOPT_CONNECTTIMEOUT, endpoints.probeTimeoutSeconds);
    request.Set(CURLOPT_TIMEOUT, endpoints.probeTimeoutSeconds);
    request.Set(CURLOPT_HEADERFUNCTION, &OnHeader);
    request.Set(CURLOPT_HEADERDATA, static_cast<void*>(&probe));
    request.Set(CURLOPT_WRITEFUNCTION, &DiscardBody);

    const CURLcode result = request.Perform();
    if (result == CURLE_OK || probe.finalHeaders) {
        return true;
    }
    why = TransferFailure(result, request.ErrorText());
    return false;
}
