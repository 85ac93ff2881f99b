#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// A TLS server on loopback that answers every connection with a script of the test's own,
// byte for byte: what the HTTP library of service-sim cannot be made to do (close without
// close_notify, send without end, trickle, speak an old protocol version).
class RawTlsServer {
public:
    class Connection {
    public:
        // False once the client is gone or the server is stopping.
        bool Send(const std::string& bytes);
        bool Stopping() const;

    private:
        friend class RawTlsServer;
        Connection(void* ssl, const std::atomic<bool>& stopping);
        void* m_ssl;
        const std::atomic<bool>& m_stopping;
    };

    struct Options {
        std::string certFile;
        std::string keyFile;
        // Protocol versions offered (OpenSSL's TLS1_VERSION ...); 0 leaves the default.
        int minVersion = 0;
        int maxVersion = 0;
        // Whether the script's end sends close_notify before the connection closes.
        bool closeNotify = true;
        std::function<void(Connection&)> script;
    };

    explicit RawTlsServer(Options options);
    ~RawTlsServer();
    RawTlsServer(const RawTlsServer&) = delete;
    RawTlsServer& operator=(const RawTlsServer&) = delete;

    int Port() const { return m_port; }
    // "https://localhost:<port>"
    std::string Url() const;

private:
    void Serve();
    void Answer(int client);

    Options m_options;
    void* m_context = nullptr;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

// A header block for an answer with the given Content-Type and extra header lines.
std::string AnswerHead(const std::string& contentType, const std::string& extraHeaders = "");
