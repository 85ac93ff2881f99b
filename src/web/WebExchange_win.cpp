#include "web/WebExchange.h"

#include "web/ContentTypeVerdict.h"
#include "web/ExchangeClock.h"
#include "web/HttpAnswerReader.h"
#include "web/HttpsTarget.h"
#include "web/ProxyRule.h"
#include "web/RequestShape.h"
#include "web/SystemProxy_win.h"
#include "web/TcpConnection_win.h"
#include "web/TlsChannel_win.h"
#include "web/WebUrls.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

// The program carries its requests itself on Windows, over Winsock and Schannel: WinINet
// cannot tell a body that the network cut from one the service ended, bounds its waits per
// read rather than per answer, and takes its oldest protocol from the system's settings.
namespace {

std::chrono::milliseconds Seconds(long seconds)
{
    return std::chrono::milliseconds(std::clamp<long long>(seconds, 0, 365LL * 24 * 3600) * 1000);
}

// One request's connection: TCP to the service, or to the proxy and through its tunnel,
// then TLS.
struct Link
{
    TcpConnection tcp;
    std::unique_ptr<TlsChannel> tls;
};

// Asks the proxy for a tunnel; its answer's header block is read byte by byte, so that not
// a byte of the service's own is taken with it.
bool OpenTunnel(TcpConnection& tcp, const HttpsTarget& target, TcpConnection::TimePoint deadline)
{
    if (!tcp.SendAll(ConnectRequestText(target), deadline)) {
        return false;
    }
    std::string head;
    while (!head.ends_with("\r\n\r\n") && !head.ends_with("\n\n")) {
        char byte = 0;
        if (head.size() > 64 * 1024 || tcp.Receive(&byte, 1, deadline) != 1) {
            return false;
        }
        head += byte;
    }
    HttpAnswerReader answer(0);
    answer.Take(head);
    return answer.HeadComplete() && answer.Status() / 100 == 2;
}

bool Connect(Link& link, const std::string& url, const HttpsTarget& target, const std::string& caBundle,
             TcpConnection::TimePoint deadline)
{
    if (const std::optional<std::string> proxy = SystemProxyFor(url, target.host)) {
        const std::optional<ProxyAddress> address = ParseProxyAddress(*proxy);
        if (!address || !link.tcp.Connect(address->host, address->port, deadline)
            || !OpenTunnel(link.tcp, target, deadline)) {
            return false;
        }
    } else if (!link.tcp.Connect(target.host, target.port, deadline)) {
        return false;
    }
    link.tls = std::make_unique<TlsChannel>(link.tcp);
    return link.tls->Open(target.host, caBundle, deadline);
}

// Reads until the answer is whole or has failed, or, with headOnly, until its header block
// is in. Past the whole answer's deadline nothing more is read.
void Read(Link& link, HttpAnswerReader& answer, const ExchangeClock& clock, bool headOnly)
{
    std::string plain;
    while (answer.Current() == HttpAnswerReader::State::Head
           || (answer.Current() == HttpAnswerReader::State::Body && !headOnly)) {
        if (ExchangeClock::Clock::now() >= clock.Deadline()) {
            answer.End(false);
            return;
        }
        plain.clear();
        switch (link.tls->Receive(plain, clock)) {
        case TlsChannel::Received::Data:
            answer.Take(plain);
            break;
        case TlsChannel::Received::CloseNotify:
            answer.End(true);
            return;
        case TlsChannel::Received::Broken:
            answer.End(false);
            return;
        }
    }
}

// The final answer's header block, its connection still open for the body.
struct Answer
{
    Link link;
    HttpAnswerReader reader;
    explicit Answer(std::size_t maxBodyBytes)
        : reader(maxBodyBytes)
    { }
};

// Sends url and follows its redirects, to HTTPS only and at most a few; nothing when no
// final header block came whole.
std::unique_ptr<Answer> FinalAnswer(std::string url, const Endpoints& endpoints, const ExchangeClock& clock,
                                    std::chrono::milliseconds connectLimit)
{
    for (long hop = 0; hop <= RequestShape::kMaxRedirects; ++hop) {
        const std::optional<HttpsTarget> target = ParseHttpsUrl(url);
        if (!target) {
            return nullptr;
        }
        auto answer = std::make_unique<Answer>(endpoints.maxAnswerBytes);
        if (!Connect(answer->link, url, *target, endpoints.caBundle, clock.Within(connectLimit).Deadline())
            || !answer->link.tls->Send(GetRequestText(*target), clock.Next())) {
            return nullptr;
        }
        Read(answer->link, answer->reader, clock, true);
        if (!answer->reader.HeadComplete()) {
            return nullptr;
        }
        const int status = answer->reader.Status();
        const std::optional<std::string> location = answer->reader.Header("Location");
        if (status < 300 || status >= 400 || !location) {
            return answer;
        }
        url = ResolveLocation(url, *location);
    }
    return nullptr;
}

}  // namespace

std::string WebExchange(const Endpoints& endpoints, bool testMode, int32_t operation, std::string login,
                        std::string password, std::string id, std::string extraQuery)
{
    const ExchangeClock clock(Seconds(endpoints.wholeAnswerSeconds), Seconds(endpoints.idleLimitSeconds));
    const std::unique_ptr<Answer> answer =
        FinalAnswer(ExchangeUrl(endpoints, testMode, operation, login, password, id, extraQuery), endpoints,
                    clock, Seconds(endpoints.connectSeconds));
    if (!answer) {
        return Token::kConnexionError;
    }
    // The verdict is in the final answer's headers, read before any body byte: a transfer
    // that breaks in the body still carries it (an upload the service accepted must not be
    // reported as failed), and a token answer's body is never read.
    if (const auto token = TokenForContentType(answer->reader.Header("Content-Type").value_or(""))) {
        return *token;
    }
    // A body broken off (short of its length, before its last chunk, or by a close without
    // close_notify where the close was to end it) is not a body: a truncated list or
    // ticket base must never pass for a whole one.
    Read(answer->link, answer->reader, clock, false);
    if (answer->reader.Current() != HttpAnswerReader::State::Done) {
        return Token::kConnexionError;
    }
    return answer->reader.TakeBody();
}

bool ProbeConnection(const Endpoints& endpoints, bool testMode)
{
    // Any answer's headers are enough: the body is never read, so a slow or endless one
    // cannot hold the probe.
    const std::chrono::milliseconds limit = Seconds(endpoints.probeTimeoutSeconds);
    return FinalAnswer(ProbeUrl(endpoints, testMode), endpoints, ExchangeClock(limit, limit), limit)
           != nullptr;
}
