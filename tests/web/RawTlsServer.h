#pragma once

#include "RawScript.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

// A TLS server on loopback (OpenSSL) that plays a RawScript to every connection, one after
// the other, byte for byte.
class RawTlsServer
{
public:
    RawTlsServer(RawScript script, const std::string& certFile, const std::string& keyFile);
    ~RawTlsServer();
    RawTlsServer(const RawTlsServer&) = delete;
    RawTlsServer& operator=(const RawTlsServer&) = delete;

    int Port() const { return m_port; }
    // Bytes of the streamed part sent so far, over all connections.
    std::size_t Sent() const { return m_sent; }

private:
    void Serve();
    void Answer(int client);
    void Play(void* ssl);
    bool Send(void* ssl, const std::string& bytes);

    RawScript m_script;
    void* m_context = nullptr;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<std::size_t> m_sent{0};
    std::thread m_thread;
};
