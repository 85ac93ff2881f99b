#include "web/TlsChannel_win.h"

#include "web/CertificateCheck_win.h"

// The settings that allow TLS 1.3 (SCH_CREDENTIALS) are declared only under this name.
#define SCHANNEL_USE_BLACKLISTS
#include <subauth.h>
#include <schannel.h>

#include <algorithm>

namespace {

constexpr ULONG kRequests = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY
                            | ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM | ISC_REQ_MANUAL_CRED_VALIDATION
                            | ISC_REQ_USE_SUPPLIED_CREDS;

constexpr DWORD kRecentProtocols = SP_PROT_TLS1_2_CLIENT | SP_PROT_TLS1_3_CLIENT;

// Frees what Schannel allocated for an output token.
struct OutputToken
{
    SecBuffer buffer{0, SECBUFFER_TOKEN, nullptr};
    ~OutputToken()
    {
        if (buffer.pvBuffer != nullptr) {
            FreeContextBuffer(buffer.pvBuffer);
        }
    }
};

}  // namespace

TlsChannel::TlsChannel(TcpConnection& connection)
    : m_connection(connection)
{ }

TlsChannel::~TlsChannel()
{
    if (m_haveContext) {
        DeleteSecurityContext(&m_context);
    }
    if (m_haveCredentials) {
        FreeCredentialsHandle(&m_credentials);
    }
}

bool TlsChannel::AcquireCredentials()
{
    // The certificate is judged by the program, not by Schannel; nothing older than TLS 1.2
    // is offered, whatever the system's settings allow. Windows 10 1809 and later take the
    // settings that allow TLS 1.3; an older Windows refuses them and is asked again for
    // TLS 1.2 alone.
    constexpr DWORD kFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS;
    char package[] = UNISP_NAME_A;
    TLS_PARAMETERS parameters{};
    parameters.grbitDisabledProtocols = SP_PROT_SSL2_CLIENT | SP_PROT_SSL3_CLIENT | SP_PROT_TLS1_0_CLIENT
                                        | SP_PROT_TLS1_1_CLIENT | SP_PROT_DTLS1_X_CLIENT;
    SCH_CREDENTIALS recent{};
    recent.dwVersion = SCH_CREDENTIALS_VERSION;
    recent.dwFlags = kFlags;
    recent.cTlsParameters = 1;
    recent.pTlsParameters = &parameters;
    SCHANNEL_CRED older{};
    older.dwVersion = SCHANNEL_CRED_VERSION;
    older.grbitEnabledProtocols = SP_PROT_TLS1_2_CLIENT;
    older.dwFlags = kFlags;
    for (void* settings : {static_cast<void*>(&recent), static_cast<void*>(&older)}) {
        if (AcquireCredentialsHandleA(nullptr, package, SECPKG_CRED_OUTBOUND, nullptr, settings, nullptr,
                                      nullptr, &m_credentials, nullptr)
            == SEC_E_OK) {
            m_haveCredentials = true;
            return true;
        }
    }
    return false;
}

bool TlsChannel::Open(const std::string& host, const std::string& caBundle, TimePoint deadline)
{
    m_host = host;
    m_failure = "n\xE9gociation TLS refus\xE9"
                "e ou interrompue";
    if (!AcquireCredentials() || !Negotiate(host, deadline)) {
        return false;
    }
    if (!ProtocolRecentEnough()) {
        m_failure = "protocole TLS trop ancien (avant TLS 1.2)";
        return false;
    }
    PCCERT_CONTEXT server = nullptr;
    if (QueryContextAttributesA(&m_context, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &server) != SEC_E_OK) {
        return false;
    }
    const std::string refusal = CertificateRefusal(server, caBundle);
    CertFreeCertificateContext(server);
    if (!refusal.empty()) {
        m_failure = "certificat du service refus\xE9 : " + refusal;
        return false;
    }
    m_failure = "";
    return QueryContextAttributesA(&m_context, SECPKG_ATTR_STREAM_SIZES, &m_sizes) == SEC_E_OK;
}

// Schannel was told which protocols to offer; what was agreed is checked too, for a
// provider that does not hold to it (Wine 8 ignores the protocols disabled in
// SCH_CREDENTIALS and agrees TLS 1.0 with a server that offers nothing else).
bool TlsChannel::ProtocolRecentEnough()
{
    SecPkgContext_ConnectionInfo info{};
    return QueryContextAttributesA(&m_context, SECPKG_ATTR_CONNECTION_INFO, &info) == SEC_E_OK
           && (info.dwProtocol & kRecentProtocols) != 0;
}

bool TlsChannel::SendToken(SecBuffer& token, TimePoint deadline)
{
    return token.cbBuffer == 0
           || m_connection.SendAll({static_cast<const char*>(token.pvBuffer), token.cbBuffer}, deadline);
}

bool TlsChannel::ReadMore(TimePoint deadline)
{
    char buffer[16 * 1024 + 512];
    const int got = m_connection.Receive(buffer, sizeof buffer, deadline);
    if (got <= 0) {
        return false;
    }
    m_encrypted.append(buffer, static_cast<std::size_t>(got));
    return true;
}

// The handshake, and later any message of it the server sends again (a TLS 1.3 ticket):
// each round takes what has come, sends what Schannel answers, keeps what it left over.
bool TlsChannel::Negotiate(const std::string& host, TimePoint deadline)
{
    ULONG attributes = 0;
    bool needMore = false;
    if (!m_haveContext) {
        OutputToken out;
        SecBufferDesc outDesc{SECBUFFER_VERSION, 1, &out.buffer};
        const SECURITY_STATUS first =
            InitializeSecurityContextA(&m_credentials, nullptr, const_cast<char*>(host.c_str()), kRequests, 0,
                                       0, nullptr, 0, &m_context, &outDesc, &attributes, nullptr);
        if (first != SEC_I_CONTINUE_NEEDED) {
            return false;
        }
        m_haveContext = true;
        if (!SendToken(out.buffer, deadline)) {
            return false;
        }
        needMore = true;
    }
    for (;;) {
        if (std::chrono::steady_clock::now() >= deadline
            || ((needMore || m_encrypted.empty()) && !ReadMore(deadline))) {
            return false;
        }
        SecBuffer in[2] = {{static_cast<ULONG>(m_encrypted.size()), SECBUFFER_TOKEN, m_encrypted.data()},
                           {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc inDesc{SECBUFFER_VERSION, 2, in};
        OutputToken out;
        SecBufferDesc outDesc{SECBUFFER_VERSION, 1, &out.buffer};
        const SECURITY_STATUS status =
            InitializeSecurityContextA(&m_credentials, &m_context, const_cast<char*>(host.c_str()), kRequests,
                                       0, 0, &inDesc, 0, nullptr, &outDesc, &attributes, nullptr);
        needMore = status == SEC_E_INCOMPLETE_MESSAGE;
        // A server that asks for a client certificate gets none: Schannel is asked again
        // with the same bytes.
        if (needMore || status == SEC_I_INCOMPLETE_CREDENTIALS) {
            continue;
        }
        if (status != SEC_E_OK && status != SEC_I_CONTINUE_NEEDED) {
            SendToken(out.buffer, deadline);  // the alert telling the server why, if any
            return false;
        }
        if (!SendToken(out.buffer, deadline)) {
            return false;
        }
        m_encrypted = in[1].BufferType == SECBUFFER_EXTRA
                          ? m_encrypted.substr(m_encrypted.size() - in[1].cbBuffer)
                          : std::string();
        if (status == SEC_E_OK) {
            return true;
        }
    }
}

TlsChannel::Step TlsChannel::Decrypt(std::string& plain, TimePoint deadline)
{
    // Up to TLS 1.2 a record's type is in the clear. Windows reports the server's
    // close_notify as SEC_I_CONTEXT_EXPIRED; Wine's Schannel decrypts it as an empty record
    // (checked on Wine 8), which only an alert can be here: a warning alert other than
    // close_notify answers something this client never sends.
    constexpr char kAlertRecord = 0x15;
    const bool alert = !m_encrypted.empty() && m_encrypted.front() == kAlertRecord;
    SecBuffer buffers[4] = {{static_cast<ULONG>(m_encrypted.size()), SECBUFFER_DATA, m_encrypted.data()},
                            {0, SECBUFFER_EMPTY, nullptr},
                            {0, SECBUFFER_EMPTY, nullptr},
                            {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc desc{SECBUFFER_VERSION, 4, buffers};
    const SECURITY_STATUS status = DecryptMessage(&m_context, &desc, 0, nullptr);
    if (status == SEC_E_INCOMPLETE_MESSAGE) {
        return Step::NeedMore;
    }
    if (status != SEC_E_OK && status != SEC_I_RENEGOTIATE && status != SEC_I_CONTEXT_EXPIRED) {
        return Step::Failed;
    }
    const std::size_t before = plain.size();
    std::string extra;
    for (const SecBuffer& buffer : buffers) {
        if (buffer.BufferType == SECBUFFER_DATA) {
            plain.append(static_cast<const char*>(buffer.pvBuffer), buffer.cbBuffer);
        } else if (buffer.BufferType == SECBUFFER_EXTRA) {
            extra.assign(static_cast<const char*>(buffer.pvBuffer), buffer.cbBuffer);
        }
    }
    m_encrypted = std::move(extra);
    if (status == SEC_I_CONTEXT_EXPIRED || (status == SEC_E_OK && alert && plain.size() == before)) {
        return Step::CloseNotify;
    }
    if (status == SEC_I_RENEGOTIATE && !Negotiate(m_host, deadline)) {
        return Step::Failed;
    }
    return plain.size() > before ? Step::Data : Step::Again;
}

TlsChannel::Received TlsChannel::Receive(std::string& plain, const ExchangeClock& clock)
{
    bool needMore = m_encrypted.empty();
    for (;;) {
        if (needMore && !ReadMore(clock.Next())) {
            return Received::Broken;
        }
        switch (Decrypt(plain, clock.Next())) {
        case Step::Data:
            return Received::Data;
        case Step::CloseNotify:
            return Received::CloseNotify;
        case Step::Failed:
            return Received::Broken;
        case Step::NeedMore:
            needMore = true;
            break;
        case Step::Again:
            needMore = m_encrypted.empty();
            break;
        }
    }
}

bool TlsChannel::Send(std::string_view plain, TimePoint deadline)
{
    while (!plain.empty()) {
        const std::size_t piece = std::min<std::size_t>(plain.size(), m_sizes.cbMaximumMessage);
        std::string message(m_sizes.cbHeader + piece + m_sizes.cbTrailer, '\0');
        std::copy_n(plain.data(), piece, message.data() + m_sizes.cbHeader);
        SecBuffer buffers[4] = {
            {m_sizes.cbHeader, SECBUFFER_STREAM_HEADER, message.data()},
            {static_cast<ULONG>(piece), SECBUFFER_DATA, message.data() + m_sizes.cbHeader},
            {m_sizes.cbTrailer, SECBUFFER_STREAM_TRAILER, message.data() + m_sizes.cbHeader + piece},
            {0, SECBUFFER_EMPTY, nullptr},
        };
        SecBufferDesc desc{SECBUFFER_VERSION, 4, buffers};
        if (EncryptMessage(&m_context, 0, &desc, 0) != SEC_E_OK
            || !m_connection.SendAll(
                {message.data(), buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer},
                deadline)) {
            return false;
        }
        plain.remove_prefix(piece);
    }
    return true;
}
