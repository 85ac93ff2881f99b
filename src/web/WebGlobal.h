#pragma once

#include <memory>

class TrustStores;

// Holds the client's process-wide set-up for its lifetime: on Linux libcurl's and the run's
// certificate stores, on Windows Winsock's (the Windows certificate store is the system's).
// Make exactly one, in main (or a test program's main) before any thread starts an
// exchange, and end it after the last: libcurl's global init is not thread-safe. Without it
// every exchange fails to connect.
class WebGlobalInit
{
public:
    WebGlobalInit();
    ~WebGlobalInit();
    WebGlobalInit(const WebGlobalInit&) = delete;
    WebGlobalInit& operator=(const WebGlobalInit&) = delete;

    // False when the client could not be set up; every exchange then fails to connect.
    bool Ok() const { return m_ok; }

private:
    bool m_ok;
    std::unique_ptr<TrustStores> m_stores;
};
