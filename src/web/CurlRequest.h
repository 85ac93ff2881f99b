#pragma once

#include "web/Endpoints.h"
#include "web/TlsVerify.h"

#include <curl/curl.h>

#include <string>

// One easy handle for one GET, set up as every request of the program is: the user agent,
// the system's proxy (libcurl reads http_proxy, https_proxy and no_proxy), no cache,
// redirects followed to HTTPS only, and the certificate check with its two relaxations.
// A failed option spoils the request rather than letting it go out half set up.
class CurlRequest
{
public:
    CurlRequest(const std::string& url, const Endpoints& endpoints);
    ~CurlRequest();
    CurlRequest(const CurlRequest&) = delete;
    CurlRequest& operator=(const CurlRequest&) = delete;

    template <typename T>
    void Set(CURLoption option, T value)
    {
        if (m_ready && curl_easy_setopt(m_handle, option, value) != CURLE_OK) {
            m_ready = false;
        }
    }

    // Runs the transfer; any failure to set the request up counts as a failed transfer.
    CURLcode Perform();
    CURL* Handle() const { return m_handle; }
    // After Perform: whether the body's end is proved, by its length, its last chunk, or
    // the server's close_notify when the close was to end it.
    bool EndProved() const;
    // After a failed Perform: libcurl's own words on what failed, or empty.
    std::string ErrorText() const { return m_errorText; }

private:
    CURL* m_handle;
    curl_slist* m_headers = nullptr;
    TlsSession m_tls;  // read and written by the TLS set-up during Perform
    char m_errorText[CURL_ERROR_SIZE] = {};
    bool m_ready;
};
