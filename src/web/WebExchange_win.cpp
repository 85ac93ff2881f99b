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
             TcpConnection::TimePoint deadline, std::string& failure)
{
    if (const std::optional<std::string> proxy = SystemProxyFor(url, target.host)) {
        const std::optional<ProxyAddress> address = ParseProxyAddress(*proxy);
        if (!address || !link.tcp.Connect(address->host, address->port, deadline)) {
            failure = "proxy injoignable";
            return false;
        }
        if (!OpenTunnel(link.tcp, target, deadline)) {
            failure = "tunnel refus\xE9 par le proxy";
            return false;
        }
    } else if (!link.tcp.Connect(target.host, target.port, deadline)) {
        failure = "connexion impossible (nom introuvable, refus ou d\xE9lai de connexion d\xE9pass\xE9)";
        return false;
    }
    link.tls = std::make_unique<TlsChannel>(link.tcp);
    if (!link.tls->Open(target.host, caBundle, deadline)) {
        failure = link.tls->Failure();
        return false;
    }
    return true;
}

// Reads until the answer is whole or has failed, or, with headOnly, until its header block
// is in. Past the whole answer's deadline nothing more is read. failure tells why it stopped
// short.
void Read(Link& link, HttpAnswerReader& answer, const ExchangeClock& clock, bool headOnly,
          std::string& failure)
{
    std::string plain;
    while (answer.Current() == HttpAnswerReader::State::Head
           || (answer.Current() == HttpAnswerReader::State::Body && !headOnly)) {
        if (ExchangeClock::Clock::now() >= clock.Deadline()) {
            failure = "d\xE9lai de la r\xE9ponse enti\xE8re d\xE9pass\xE9";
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
            if (answer.Current() == HttpAnswerReader::State::Failed) {
                failure = ExchangeFailure::kCutBeforeEnd;
            }
            return;
        case TlsChannel::Received::Broken:
            failure = "connexion coup\xE9"
                      "e, ou silence plus long que permis";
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
                                    std::chrono::milliseconds connectLimit, std::string& failure)
{
    for (long hop = 0; hop <= RequestShape::kMaxRedirects; ++hop) {
        const std::optional<HttpsTarget> target = ParseHttpsUrl(url);
        if (!target) {
            failure = "adresse refus\xE9"
                      "e (HTTPS seulement)";
            return nullptr;
        }
        auto answer = std::make_unique<Answer>(endpoints.maxAnswerBytes);
        if (!Connect(answer->link, url, *target, endpoints.caBundle, clock.Within(connectLimit).Deadline(),
                     failure)) {
            return nullptr;
        }
        if (!answer->link.tls->Send(GetRequestText(*target), clock.Next())) {
            failure = ExchangeFailure::kConnectionCut;
            return nullptr;
        }
        Read(answer->link, answer->reader, clock, true, failure);
        if (!answer->reader.HeadComplete()) {
            if (failure.empty()) {
                failure = ExchangeFailure::kHeadersUnfinished;
            }
            return nullptr;
        }
        const int status = answer->reader.Status();
        const std::optional<std::string> location = answer->reader.Header("Location");
        if (status < 300 || status >= 400 || !location) {
            return answer;
        }
        url = ResolveLocation(url, *location);
    }
    failure = "trop de redirections";
    return nullptr;
}

}  // namespace

std::string WebExchange(const Endpoints& endpoints, bool testMode, int32_t operation, std::string login,
                        std::string password, std::string id, std::string extraQuery, ExchangeReport* report)
{
    ExchangeReport ignored;
    ExchangeReport& seen = report != nullptr ? *report : ignored;
    seen = ExchangeReport{.operation = operation};
    const ExchangeClock clock(Seconds(endpoints.wholeAnswerSeconds), Seconds(endpoints.idleLimitSeconds));
    const std::unique_ptr<Answer> answer =
        FinalAnswer(ExchangeUrl(endpoints, testMode, operation, login, password, id, extraQuery), endpoints,
                    clock, Seconds(endpoints.connectSeconds), seen.failure);
    if (!answer) {
        return Token::kConnexionError;
    }
    HttpAnswerReader& reader = answer->reader;
    seen.status = reader.Status();
    seen.contentType = reader.Header("Content-Type").value_or("");
    seen.announced = reader.AnnouncedLength();
    // The verdict is in the final answer's headers, read before any body byte: a transfer
    // that breaks in the body still carries it (an upload the service accepted must not be
    // reported as failed), and a token answer's body is never read.
    if (const auto token = TokenForContentType(seen.contentType)) {
        seen.verdictByType = true;
        return *token;
    }
    // A body broken off (short of its length, before its last chunk, or by a close without
    // close_notify where the close was to end it) is not a body: a truncated list or
    // ticket base must never pass for a whole one.
    Read(answer->link, reader, clock, false, seen.failure);
    seen.received = reader.BodyBytesTaken();
    if (reader.Current() != HttpAnswerReader::State::Done) {
        if (seen.failure.empty()) {
            seen.failure = "r\xE9ponse coup\xE9"
                           "e ou plus grande que la limite";
        }
        return Token::kConnexionError;
    }
    return reader.TakeBody();
}

bool ProbeConnection(const Endpoints& endpoints, bool testMode, std::string* failure)
{
    std::string ignored;
    std::string& why = failure != nullptr ? *failure : ignored;
    why.clear();
    // Any answer's headers are enough: the body is never read, so a slow or endless one
    // cannot hold the probe.
    const std::chrono::milliseconds limit = Seconds(endpoints.probeTimeoutSeconds);
    return FinalAnswer(ProbeUrl(endpoints, testMode), endpoints, ExchangeClock(limit, limit), limit, why)
           != nullptr;
}
