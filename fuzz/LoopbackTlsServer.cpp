/*
 * Serves a fixed answer over TLS on loopback to one client at a time from a single background
 * thread. The constructor loads the PEM chain and key into a server context, binds a listener to a
 * port the kernel picks, and only then starts the thread running Run. Run polls the listener and
 * hands each accepted client to Serve, which completes the handshake, reads up to the end of the
 * request headers, sends a copy of the answer and closes with close_notify. The answer is shared
 * with the harness thread under the mutex. The destructor joins the thread before closing the
 * listener and freeing the context the thread uses.
 */
#include "LoopbackTlsServer.h"

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// Long enough for a sanitized client on a busy machine, short enough that a client that
// never sends its request does not hold the server.
constexpr int kIoTimeoutMs = 10000;

// Reads until the blank line that ends the headers and ignores any body; false on a TLS error, a
// closed connection or the receive time-out.
bool ReadRequestHeaders(SSL* ssl)
{
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const int count = SSL_read(ssl, buffer, sizeof buffer);
        if (count <= 0) {
            return false;
        }
        request.append(buffer, static_cast<std::size_t>(count));
    }
    return true;
}

}  // namespace

struct LoopbackTlsServer::State
{
    SSL_CTX* context = nullptr;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::string answer;
    std::thread thread;

    void Serve(int client)
    {
        // 10000 ms becomes 10 seconds and 0 microseconds.
        timeval timeout{kIoTimeoutMs / 1000, 0};
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        SSL* ssl = SSL_new(context);
        if (ssl != nullptr && SSL_set_fd(ssl, client) == 1 && SSL_accept(ssl) == 1
            && ReadRequestHeaders(ssl)) {
            std::string bytes;
            {
                std::lock_guard lock(mutex);
                bytes = answer;
            }
            // The client stops reading as soon as it has its verdict; the rest may fail.
            if (bytes.empty() || SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size())) > 0) {
                SSL_shutdown(ssl);
            }
        }
        // Reached on every path, including a failed handshake; SSL_free does nothing with a null
        // pointer.
        SSL_free(ssl);
        // Empties this thread's OpenSSL error queue so one failed connection leaves nothing behind
        // for the next.
        ERR_clear_error();
        ::close(client);
    }

    void Run()
    {
        while (!stopping) {
            pollfd entry{listener, POLLIN, 0};
            // The 100 ms limit bounds how long the destructor waits for the thread to see
            // stopping.
            if (::poll(&entry, 1, 100) <= 0) {
                continue;
            }
            const int client = ::accept(listener, nullptr, nullptr);
            if (client >= 0) {
                Serve(client);
            }
        }
    }
};

LoopbackTlsServer::LoopbackTlsServer(const std::string& certFile, const std::string& keyFile)
    : m_state(std::make_unique<State>())
{
    // A client that hangs up mid-answer must cost a failed write, not the process.
    std::signal(SIGPIPE, SIG_IGN);
    State& state = *m_state;
    state.context = SSL_CTX_new(TLS_server_method());
    if (state.context == nullptr || SSL_CTX_use_certificate_chain_file(state.context, certFile.c_str()) != 1
        || SSL_CTX_use_PrivateKey_file(state.context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        // No thread is started, so Port() reports 0; the destructor still frees whatever was made.
        return;
    }
    state.listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0, so the kernel picks a free one; getsockname reads it back below.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (state.listener < 0
        || ::bind(state.listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(state.listener, 16) != 0
        || ::getsockname(state.listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return;
    }
    state.port = ntohs(address.sin_port);
    // The reference stays valid because State lives on the heap behind m_state until the
    // destructor has joined this thread.
    state.thread = std::thread([&state] { state.Run(); });
}

LoopbackTlsServer::~LoopbackTlsServer()
{
    m_state->stopping = true;
    if (m_state->thread.joinable()) {
        m_state->thread.join();
    }
    if (m_state->listener >= 0) {
        ::close(m_state->listener);
    }
    SSL_CTX_free(m_state->context);
}

int LoopbackTlsServer::Port() const
{
    // A running thread marks a successful start; every early return in the constructor leaves it
    // unjoinable.
    return m_state->thread.joinable() ? m_state->port : 0;
}

void LoopbackTlsServer::SetAnswer(std::string bytes)
{
    std::lock_guard lock(m_state->mutex);
    m_state->answer = std::move(bytes);
}
