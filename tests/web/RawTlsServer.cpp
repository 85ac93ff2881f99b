/*
 * Runs a one-thread TLS test server on a loopback port chosen by the system. The constructor
 * builds the OpenSSL context from the script and the certificate files, binds and listens, and
 * then starts Serve. Serve polls the listener and handles each accepted client to the end before
 * accepting the next. Answer makes the handshake, waits for the request head, plays the script's
 * head, body and stream through Send, and closes with or without close_notify. m_stopping, set by
 * the destructor, ends the serve loop, the silent wait and any further sends.
 */
#include "RawTlsServer.h"

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {

constexpr int kPollMilliseconds = 50;

// Throws when the context cannot be made or the certificate and key cannot be loaded, freeing the
// context first in the second case.
SSL_CTX* MakeContext(const RawScript& script, const std::string& certFile, const std::string& keyFile)
{
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (context == nullptr) {
        throw std::runtime_error("SSL_CTX_new");
    }
    // Old protocol versions need the weakest level to be offered at all.
    SSL_CTX_set_security_level(context, 0);
    // OpenSSL's version numbers are the protocol's own (TLS1_VERSION is 0x0301).
    if (script.minVersion != 0) {
        SSL_CTX_set_min_proto_version(context, script.minVersion);
    }
    if (script.maxVersion != 0) {
        SSL_CTX_set_max_proto_version(context, script.maxVersion);
    }
    if (SSL_CTX_use_certificate_chain_file(context, certFile.c_str()) != 1
        || SSL_CTX_use_PrivateKey_file(context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        SSL_CTX_free(context);
        throw std::runtime_error("certificate of the raw TLS server");
    }
    return context;
}

// Reads the request's head; the answer does not depend on it.
bool ReadRequestHead(SSL* ssl)
{
    std::string head;
    char buffer[1024];
    // Reads until a blank line shows up. A read that fails or closes before then returns false, so
    // no answer is sent; bytes past the head are ignored.
    while (head.find("\r\n\r\n") == std::string::npos) {
        const int got = SSL_read(ssl, buffer, sizeof(buffer));
        if (got <= 0) {
            return false;
        }
        head.append(buffer, static_cast<size_t>(got));
    }
    return true;
}

}  // namespace

RawTlsServer::RawTlsServer(RawScript script, const std::string& certFile, const std::string& keyFile)
    : m_script(std::move(script))
    , m_context(MakeContext(m_script, certFile, keyFile))
{
    // The port is left at 0 so bind picks a free one, which getsockname then reads back into the
    // address.
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // If socket failed, m_listener is negative and the check stops before bind is called.
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || listen(m_listener, 16) != 0
        || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("raw TLS server cannot listen");
    }
    m_port = ntohs(address.sin_port);
    // The thread starts last, once the listener and m_port are ready, because Serve uses them.
    m_thread = std::thread([this] { Serve(); });
}

RawTlsServer::~RawTlsServer()
{
    m_stopping = true;
    m_thread.join();
    close(m_listener);
    SSL_CTX_free(static_cast<SSL_CTX*>(m_context));
}

void RawTlsServer::Serve()
{
    // The 50 ms poll timeout bounds how long the destructor's join waits after m_stopping is set.
    while (!m_stopping) {
        pollfd watch{m_listener, POLLIN, 0};
        if (poll(&watch, 1, kPollMilliseconds) <= 0) {
            continue;
        }
        // A failed accept is skipped and the loop polls again.
        const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            Answer(client);
            close(client);
        }
    }
}

bool RawTlsServer::Send(void* ssl, const std::string& bytes)
{
    // An empty string counts as sent without any write. Once the server is stopping, or after a
    // short write, Send reports failure, which ends Play.
    return bytes.empty()
           || (!m_stopping
               && SSL_write(static_cast<SSL*>(ssl), bytes.data(), static_cast<int>(bytes.size()))
                      == static_cast<int>(bytes.size()));
}

void RawTlsServer::Play(void* ssl)
{
    if (!Send(ssl, m_script.head) || !Send(ssl, m_script.body)) {
        return;
    }
    // The total is rounded up to whole pieces. With streamTotal 10 and streamPiece 4, pieces go
    // out while streamed is 0, 4 and 8, so 12 bytes are sent.
    const std::string piece(m_script.streamPiece, 'x');
    std::size_t streamed = 0;
    while (streamed < m_script.streamTotal && Send(ssl, piece)) {
        streamed += piece.size();
        // m_sent counts only the streamed pieces, not the head or the body, and it adds up over
        // every connection.
        m_sent += piece.size();
        std::this_thread::sleep_for(std::chrono::milliseconds(m_script.pauseMilliseconds));
    }
}

void RawTlsServer::Answer(int client)
{
    if (!m_script.handshake) {
        // Holds the connection, silent, until the server stops.
        while (!m_stopping) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMilliseconds));
        }
        return;
    }
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(m_context));
    SSL_set_fd(ssl, client);
    // Nothing is played if the handshake or the request read fails.
    if (SSL_accept(ssl) == 1 && ReadRequestHead(ssl)) {
        Play(ssl);
        // Without SSL_shutdown the client sees the TCP close with no close_notify before it, which
        // is how a truncated answer is staged.
        if (m_script.closeNotify) {
            SSL_shutdown(ssl);
        }
    }
    // The client socket itself is closed by Serve after Answer returns.
    SSL_free(ssl);
}
