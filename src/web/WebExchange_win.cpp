#include "web/WebExchange.h"

#include "web/ContentTypeVerdict.h"
#include "web/RequestShape.h"
#include "web/WebUrls.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace {

// Closes the internet handle on every path out.
class InternetHandle {
public:
    InternetHandle() = default;
    explicit InternetHandle(HINTERNET handle) : m_handle(handle) {}
    ~InternetHandle()
    {
        if (m_handle != nullptr) {
            InternetCloseHandle(m_handle);
        }
    }
    InternetHandle(InternetHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    InternetHandle& operator=(InternetHandle&& other) noexcept
    {
        std::swap(m_handle, other.m_handle);
        return *this;
    }

    explicit operator bool() const { return m_handle != nullptr; }
    HINTERNET Get() const { return m_handle; }

private:
    HINTERNET m_handle = nullptr;
};

DWORD Milliseconds(long long seconds)
{
    return static_cast<DWORD>(std::clamp<long long>(seconds * 1000, 1, std::numeric_limits<DWORD>::max() - 1));
}

void SetTimeout(HINTERNET handle, DWORD option, DWORD milliseconds)
{
    InternetSetOptionA(handle, option, &milliseconds, sizeof milliseconds);
}

// The system's proxy settings (what the Internet options say), no user interface.
InternetHandle OpenSession(DWORD connectMilliseconds)
{
    InternetHandle session(InternetOpenA(RequestShape::kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (session) {
        SetTimeout(session.Get(), INTERNET_OPTION_CONNECT_TIMEOUT, connectMilliseconds);
    }
    return session;
}

// The value of one header of the answer, or nothing when it has none.
std::optional<std::string> HeaderOf(HINTERNET request, DWORD query)
{
    std::string value(256, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        DWORD size = static_cast<DWORD>(value.size());
        if (HttpQueryInfoA(request, query, value.data(), &size, nullptr)) {
            value.resize(size);
            return value;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            return std::nullopt;
        }
        value.resize(size + 1);
    }
    return std::nullopt;
}

DWORD StatusOf(HINTERNET request)
{
    DWORD status = 0;
    DWORD size = sizeof status;
    HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr);
    return status;
}

// The target of a redirect, resolved against the URL that answered it.
std::string Resolve(const std::string& base, const std::string& location)
{
    std::string url(INTERNET_MAX_URL_LENGTH + 1, '\0');
    DWORD size = static_cast<DWORD>(url.size());
    if (!InternetCombineUrlA(base.c_str(), location.c_str(), url.data(), &size, ICU_NO_ENCODE)) {
        return {};
    }
    url.resize(size);
    return url;
}

// What a request waits for: the HTTP version it asks for (nullptr: WinINet's own) and how
// long it waits for each piece of the answer.
struct RequestOptions {
    const char* version;
    DWORD receiveMilliseconds;
};

// One answer: its connection and request handles, both open while the body is read.
struct Answer {
    InternetHandle connection;
    InternetHandle request;
    explicit operator bool() const { return static_cast<bool>(request); }
};

// Sends one GET of url. The request is made piece by piece (InternetConnectA,
// HttpOpenRequestA, HttpSendRequestA) rather than by InternetOpenUrlA because only a request
// handle takes the HTTP version and the receive time-out on every Windows version; Wine 8
// ignores both when they are set on the InternetOpenA handle (checked on Wine only).
Answer Send(HINTERNET session, const std::string& url, const RequestOptions& options)
{
    URL_COMPONENTSA parts{};
    parts.dwStructSize = sizeof parts;
    char host[INTERNET_MAX_HOST_NAME_LENGTH + 1] = {};
    parts.lpszHostName = host;
    parts.dwHostNameLength = sizeof host;
    parts.dwUrlPathLength = 1;
    parts.dwExtraInfoLength = 1;
    if (!InternetCrackUrlA(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)
        || parts.nScheme != INTERNET_SCHEME_HTTPS) {
        return {};
    }
    std::string target(parts.lpszUrlPath, parts.dwUrlPathLength);
    target.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (target.empty() || target[0] != '/') {
        target = "/" + target;
    }
    Answer answer;
    answer.connection = InternetHandle(
        InternetConnectA(session, host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!answer.connection) {
        return {};
    }
    // Exactly two relaxations of the certificate check: a name that does not match and a
    // date out of range. An unknown issuer or a bad signature still fail, against the
    // Windows certificate store.
    constexpr DWORD kFlags = INTERNET_FLAG_IGNORE_CERT_CN_INVALID | INTERNET_FLAG_IGNORE_CERT_DATE_INVALID
                             | INTERNET_FLAG_SECURE | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE
                             | INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTO_REDIRECT;
    answer.request = InternetHandle(HttpOpenRequestA(answer.connection.Get(), "GET", target.c_str(), options.version,
                                                     nullptr, nullptr, kFlags, 0));
    if (!answer.request) {
        return {};
    }
    SetTimeout(answer.request.Get(), INTERNET_OPTION_SEND_TIMEOUT, options.receiveMilliseconds);
    SetTimeout(answer.request.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, options.receiveMilliseconds);
    std::string headers;
    for (const char* header : RequestShape::kNoCacheHeaders) {
        headers += header;
        headers += "\r\n";
    }
    if (!HttpSendRequestA(answer.request.Get(), headers.c_str(), static_cast<DWORD>(headers.size()), nullptr, 0)) {
        return {};
    }
    return answer;
}

// Sends url and follows its redirects here rather than inside WinINet, so that a redirect
// to plain HTTP or in a circle fails the same way on every Windows version (and on Wine),
// and the headers looked at are those of the final answer. Empty on any failure: no
// connection, a refused certificate, a time-out.
Answer FinalAnswer(HINTERNET session, std::string url, const RequestOptions& options)
{
    for (long hop = 0; hop <= RequestShape::kMaxRedirects; ++hop) {
        Answer answer = Send(session, url, options);
        if (!answer) {
            return {};
        }
        const DWORD status = StatusOf(answer.request.Get());
        const std::optional<std::string> location = HeaderOf(answer.request.Get(), HTTP_QUERY_LOCATION);
        if (status < 300 || status >= 400 || !location) {
            return answer;
        }
        url = Resolve(url, *location);
    }
    return {};
}

// The announced length of the body: nothing when the answer has none, and nothing in
// valid when the header holds anything but figures.
struct ContentLength {
    bool present = false;
    bool valid = false;
    unsigned long long bytes = 0;
};

ContentLength ContentLengthOf(HINTERNET request)
{
    const std::optional<std::string> text = HeaderOf(request, HTTP_QUERY_CONTENT_LENGTH);
    if (!text) {
        return {};
    }
    ContentLength length{.present = true};
    if (text->empty() || text->size() > 19 || text->find_first_not_of("0123456789") != std::string::npos) {
        return length;
    }
    length.valid = true;
    length.bytes = std::stoull(*text);
    return length;
}

bool IsChunked(HINTERNET request)
{
    const std::optional<std::string> coding = HeaderOf(request, HTTP_QUERY_TRANSFER_ENCODING);
    return coding && coding->find("chunked") != std::string::npos;
}

// Reads the body to its end. False when it broke off, fell silent for the idle limit, ran
// past the whole answer's deadline or past maxBytes, or ended short of its Content-Length.
bool ReadBody(HINTERNET request, const Endpoints& endpoints, ULONGLONG deadline, const ContentLength& length,
              std::string& body)
{
    if (length.present) {
        body.reserve(static_cast<std::size_t>(length.bytes));
    }
    const DWORD idle = Milliseconds(endpoints.idleLimitSeconds);
    char buffer[65536];
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            return false;
        }
        // Each read waits no longer than the idle limit, nor past the deadline.
        SetTimeout(request, INTERNET_OPTION_RECEIVE_TIMEOUT,
                   static_cast<DWORD>(std::min<ULONGLONG>(idle, deadline - now)));
        DWORD got = 0;
        if (!InternetReadFile(request, buffer, sizeof buffer, &got)) {
            return false;
        }
        if (got == 0) {
            // WinINet ends a body quietly when the connection closes early: only the
            // announced length tells a cut one from a whole one.
            return !length.present || body.size() == length.bytes;
        }
        if (got > endpoints.maxAnswerBytes - body.size()) {
            return false;
        }
        body.append(buffer, got);
    }
}

}  // namespace

std::string WebExchange(const Endpoints& endpoints, bool testMode, int32_t operation,
                        std::string login, std::string password, std::string id,
                        std::string extraQuery)
{
    const ULONGLONG deadline = GetTickCount64() + Milliseconds(endpoints.wholeAnswerSeconds);
    const InternetHandle session = OpenSession(Milliseconds(endpoints.connectSeconds));
    if (!session) {
        return Token::kConnexionError;
    }
    const RequestOptions options{
        "HTTP/1.0", Milliseconds(std::min(endpoints.idleLimitSeconds, endpoints.wholeAnswerSeconds))};
    const Answer answer = FinalAnswer(
        session.Get(), ExchangeUrl(endpoints, testMode, operation, login, password, id, extraQuery), options);
    if (!answer) {
        return Token::kConnexionError;
    }
    // The verdict is in the final answer's headers, read before any body byte: a transfer
    // that breaks in the body still carries it (an upload the service accepted must not be
    // reported as failed), and a token answer's body is never read.
    const HINTERNET request = answer.request.Get();
    if (const auto token = TokenForContentType(HeaderOf(request, HTTP_QUERY_CONTENT_TYPE).value_or(""))) {
        return *token;
    }
    // A larger announced length, or one that is no number, is refused before a byte of it
    // is read; a body broken off is not a body: a truncated list or ticket base must never
    // pass for a whole one.
    const ContentLength length = ContentLengthOf(request);
    if (length.present && (!length.valid || length.bytes > endpoints.maxAnswerBytes)) {
        return Token::kConnexionError;
    }
    // WinINet decodes a chunked body and ends it quietly when the connection breaks before
    // the last chunk (checked on Wine 8), so a cut one cannot be told from a whole one. No
    // server may send chunks in answer to HTTP/1.0, so such an answer is refused.
    if (!length.present && IsChunked(request)) {
        return Token::kConnexionError;
    }
    std::string body;
    if (!ReadBody(request, endpoints, deadline, length, body)) {
        return Token::kConnexionError;
    }
    return body;
}

bool ProbeConnection(const Endpoints& endpoints, bool testMode)
{
    const DWORD timeout = Milliseconds(endpoints.probeTimeoutSeconds);
    const InternetHandle session = OpenSession(timeout);
    // Any answer's headers are enough: the body is never read, so a slow or endless one
    // cannot hold the probe.
    return session && FinalAnswer(session.Get(), ProbeUrl(endpoints, testMode), {nullptr, timeout});
}
