#pragma once

#include "web/ExchangeClock.h"
#include "web/TcpConnection_win.h"

#define SECURITY_WIN32
#include <windows.h>
#include <security.h>

#include <string>
#include <string_view>

// TLS 1.2 or later over one TCP connection, through Windows' own Schannel, with the
// program's certificate rules (CertificateCheck_win.h) in place of Schannel's. Unlike a
// whole HTTP library it tells an end the server meant (close_notify) from a connection
// that broke, and every wait ends when the caller says.
class TlsChannel
{
public:
    using TimePoint = TcpConnection::TimePoint;

    explicit TlsChannel(TcpConnection& connection);
    ~TlsChannel();
    TlsChannel(const TlsChannel&) = delete;
    TlsChannel& operator=(const TlsChannel&) = delete;

    // The handshake with host (named to the server), done by deadline, and the server's
    // certificate judged; false on any failure.
    bool Open(const std::string& host, const std::string& caBundle, TimePoint deadline);
    // After a failed Open, why, in the journal's words (Windows-1252).
    const std::string& Failure() const { return m_failure; }
    bool Send(std::string_view plain, TimePoint deadline);

    enum class Received
    {
        Data,         // plain bytes appended
        CloseNotify,  // the server ended the connection on purpose
        Broken,       // the connection ended or failed without close_notify, or timed out
    };
    // Waits for the next plain bytes, each socket read until clock.Next().
    Received Receive(std::string& plain, const ExchangeClock& clock);

private:
    enum class Step
    {
        Data,
        CloseNotify,
        NeedMore,
        Again,
        Failed
    };
    bool AcquireCredentials();
    bool Negotiate(const std::string& host, TimePoint deadline);
    bool ReadMore(TimePoint deadline);
    Step Decrypt(std::string& plain, TimePoint deadline);
    bool ProtocolRecentEnough();
    bool SendToken(SecBuffer& token, TimePoint deadline);

    TcpConnection& m_connection;
    std::string m_host;
    CredHandle m_credentials{};
    CtxtHandle m_context{};
    bool m_haveCredentials = false;
    bool m_haveContext = false;
    std::string m_encrypted;  // received, not yet decrypted
    SecPkgContext_StreamSizes m_sizes{};
    std::string m_failure;
};
