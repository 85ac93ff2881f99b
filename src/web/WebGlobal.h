#pragma once

// Holds libcurl's process-wide set-up for its lifetime. Make exactly one, in main (or a
// test program's main) before any thread starts an exchange: libcurl's global init is not
// thread-safe.
class WebGlobalInit {
public:
    WebGlobalInit();
    ~WebGlobalInit();
    WebGlobalInit(const WebGlobalInit&) = delete;
    WebGlobalInit& operator=(const WebGlobalInit&) = delete;

    // False when libcurl could not be set up; every exchange then fails to connect.
    bool Ok() const { return m_ok; }

private:
    bool m_ok;
};
