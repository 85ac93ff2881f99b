// The web exchange against any answer a server could send: status, Content-Type headers
// (named in any case, padded, repeated, any bytes), any body and every framing, a body cut
// short included. The answer comes byte for byte from a TLS server on loopback, so the
// classification and the body handling run as in the program, through libcurl.

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "FuzzTempFolder.h"
#include "LoopbackTlsServer.h"
#include "TestCertificates.h"
#include "web/Endpoints.h"
#include "web/WebExchange.h"
#include "web/WebGlobal.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr std::size_t kContentTypeLimit = 29;
constexpr std::size_t kMaxBody = 256 * 1024;

constexpr std::array<int, 6> kStatuses = {200, 201, 302, 404, 500, 503};
constexpr std::array<const char*, 3> kHeaderNames = {"Content-Type", "content-type", "CONTENT-TYPE"};
// The service's verdicts and their near misses.
constexpr std::array<const char*, 12> kContentTypes = {
    "text/plain",
    "text/ok",
    "text/ko",
    "text/good_pw",
    "text/bad_pw",
    "TEXT/OK",
    "text/plain; charset=UTF-8",
    "text/plain; charset=ISO-8859-1",
    "text/html",
    "",
    "text/plain;charset=iso-8859-15",
    "text/oki",
};
constexpr std::array<const char*, 4> kPaddings = {"", " ", "\t", "  \t "};

enum class Framing
{
    Length,
    Chunked,
    Close,
    ShortLength,
    ChunkedCut,
    Count
};

// A proxy from the environment must not stand between the client and loopback; libcurl
// reads these when each request starts.
bool NoProxyForLoopback()
{
    ::setenv("no_proxy", "localhost,127.0.0.1", 1);
    ::setenv("NO_PROXY", "localhost,127.0.0.1", 1);
    return true;
}

// The TLS server and the endpoints that point the client at it, made once per run.
struct Service
{
    bool noProxy = NoProxyForLoopback();
    WebGlobalInit curl;
    FuzzTempFolder folder{"web"};
    std::optional<TestCertificates> certificates = MakeTestCertificates(folder.Path());
    std::optional<LoopbackTlsServer> server;
    Endpoints endpoints;

    Service()
    {
        FUZZ_CHECK(curl.Ok() && certificates);
        server.emplace(certificates->leafCert, certificates->leafKey);
        FUZZ_CHECK(server->Port() != 0);
        const std::string origin = "https://localhost:" + std::to_string(server->Port());
        endpoints.production = origin;
        endpoints.staging = origin;
        endpoints.probeTest = origin;
        endpoints.caBundle = certificates->caCert;
        // A client that waits for a body that never comes fails the run instead of hanging it.
        endpoints.idleLimitSeconds = 20;
    }
};

std::string Trimmed(const std::string& value)
{
    const std::size_t begin = value.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return {};
    }
    return value.substr(begin, value.find_last_not_of(" \t") - begin + 1);
}

// The verdict of the Content-Type value, or nothing when the body is the result.
std::optional<std::string> Verdict(const std::optional<std::string>& contentType)
{
    if (!contentType) {
        return Token::kErrorWeb;
    }
    const std::string& value = *contentType;
    if (value.size() > kContentTypeLimit || value == "text/plain") {
        return std::nullopt;
    }
    if (value == "text/good_pw") {
        return Token::kGoodLog;
    }
    if (value == "text/bad_pw") {
        return Token::kBadLog;
    }
    if (value == "text/ok") {
        return Token::kProcessOk;
    }
    if (value == "text/ko") {
        return Token::kServerError;
    }
    return Token::kErrorWeb;
}

std::string ContentTypeValue(FuzzInput& input)
{
    if (input.Below(2) == 0) {
        return kContentTypes[input.Below(kContentTypes.size())];
    }
    std::string value;
    for (const char c : input.Bytes(input.Below(48))) {
        if (c != '\r' && c != '\n' && c != '\0') {
            value += c;
        }
    }
    return value;
}

std::string ChunkedBody(const std::string& body, std::size_t chunkSize, bool finished)
{
    std::string framed;
    for (std::size_t at = 0; at < body.size(); at += chunkSize) {
        const std::string chunk = body.substr(at, chunkSize);
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        framed += size + chunk + "\r\n";
    }
    if (finished) {
        framed += "0\r\n\r\n";
    }
    return framed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static Service service;
    FuzzInput input(data, size);

    const int status = kStatuses[input.Below(kStatuses.size())];
    const auto framing = static_cast<Framing>(input.Below(static_cast<std::size_t>(Framing::Count)));
    const std::size_t headerCount = input.Below(3);
    const std::size_t repeat = 1 + input.Below(64);
    const std::size_t chunkSize = 1 + input.Byte() * 67;

    std::string headers = "HTTP/1.1 " + std::to_string(status) + " Answer\r\nConnection: close\r\n";
    std::optional<std::string> contentType;
    for (std::size_t i = 0; i < headerCount; ++i) {
        const char* name = kHeaderNames[input.Below(kHeaderNames.size())];
        const std::string value = ContentTypeValue(input);
        const std::string padded =
            kPaddings[input.Below(kPaddings.size())] + value + kPaddings[input.Below(kPaddings.size())];
        headers += std::string(name) + ":" + padded + "\r\n";
        if (!contentType) {
            contentType = Trimmed(padded);
        }
    }

    std::string body;
    const std::string piece = input.Rest();
    for (std::size_t i = 0; i < repeat && body.size() + piece.size() <= kMaxBody; ++i) {
        body += piece;
    }

    std::string answer;
    switch (framing) {
    case Framing::Length:
        answer = headers + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        break;
    case Framing::ShortLength:
        answer =
            headers + "Content-Length: " + std::to_string(body.size() + 1 + chunkSize) + "\r\n\r\n" + body;
        break;
    case Framing::Chunked:
    case Framing::ChunkedCut:
        answer = headers + "Transfer-Encoding: chunked\r\n\r\n"
                 + ChunkedBody(body, chunkSize, framing == Framing::Chunked);
        break;
    case Framing::Close:
    case Framing::Count:
        answer = headers + "\r\n" + body;
        break;
    }
    service.server->SetAnswer(answer);

    const std::string result = WebExchange(service.endpoints, false, OpListEvents, "marie", "secret", "", "");

    // A verdict is in the headers: however the body goes, it is never read. Without one
    // the body is the result, and a body cut short must never pass for a whole one.
    const bool cut = framing == Framing::ShortLength || framing == Framing::ChunkedCut;
    const std::optional<std::string> verdict = Verdict(contentType);
    const std::string expected = verdict ? *verdict : (cut ? std::string(Token::kConnexionError) : body);
    if (result != expected) {
        std::fprintf(stderr, "framing %d, body of %zu bytes: expected \"%.40s\", got \"%.40s\"\n",
                     static_cast<int>(framing), body.size(), expected.c_str(), result.c_str());
    }
    FUZZ_CHECK(result == expected);
    return 0;
}
