#pragma once

#include <memory>
#include <string>

// A TLS server on 127.0.0.1 that answers every connection with bytes set beforehand, byte
// for byte, so a harness can hand the web client any answer a server could send: odd
// headers, any body, any framing, a body cut short. One connection at a time.
class LoopbackTlsServer
{
public:
    // Serves with the certificate chain and key in the PEM files; Port() is 0 when the
    // server could not start.
    LoopbackTlsServer(const std::string& certFile, const std::string& keyFile);
    ~LoopbackTlsServer();
    LoopbackTlsServer(const LoopbackTlsServer&) = delete;
    LoopbackTlsServer& operator=(const LoopbackTlsServer&) = delete;

    int Port() const;
    // The bytes of the next answers, sent after the request's headers have arrived; the
    // connection is then closed with a TLS close_notify.
    void SetAnswer(std::string bytes);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
