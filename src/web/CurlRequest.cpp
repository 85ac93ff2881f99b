/*
 * Builds and runs one libcurl GET. The constructor applies every option through Set, and the first
 * option that fails sets m_ready to false, so Perform returns CURLE_FAILED_INIT instead of sending
 * a half-configured request. Certificate checking is handed to ConfigureTlsContext, which gets the
 * m_tls session. After Perform, EndProved reads the final answer's headers and that session's
 * close_notify flag. The destructor frees the handle and the header list whether or not setup
 * succeeded.
 */
#include "web/CurlRequest.h"

#include "web/RequestShape.h"

#include <string_view>

CurlRequest::CurlRequest(const std::string& url, const Endpoints& endpoints)
    : m_handle(curl_easy_init())
    , m_tls{.caBundle = endpoints.caBundle}
    , m_ready(m_handle != nullptr)
{
    for (const char* header : RequestShape::kNoCacheHeaders) {
        curl_slist* extended = curl_slist_append(m_headers, header);
        // A failed append leaves the list in m_headers as it was, so the destructor still frees
        // it. Returning here skips every option, which Set would ignore anyway once m_ready is
        // false.
        if (extended == nullptr) {
            m_ready = false;
            return;
        }
        m_headers = extended;
    }
    // Several threads run requests at once: no signal may be used for time-outs.
    Set(CURLOPT_NOSIGNAL, 1L);
    // The buffer is a member, so libcurl's message is still there for ErrorText after Perform
    // returns.
    Set(CURLOPT_ERRORBUFFER, m_errorText);
    Set(CURLOPT_URL, url.c_str());
    Set(CURLOPT_USERAGENT, RequestShape::kUserAgent);
    Set(CURLOPT_HTTPHEADER, m_headers);
    Set(CURLOPT_PROTOCOLS_STR, "https");
    Set(CURLOPT_FOLLOWLOCATION, 1L);
    Set(CURLOPT_MAXREDIRS, RequestShape::kMaxRedirects);
    Set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    Set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    Set(CURLOPT_SSL_VERIFYPEER, 1L);
    // The authorities come from the run's shared store (see ConfigureTlsContext): libcurl
    // must not read the system's store again for every request.
    Set(CURLOPT_CAINFO, static_cast<const char*>(nullptr));
    Set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    // Host-name checking stays off in libcurl: a name that is not the host's is one of the two
    // things forgiven. VERIFYPEER stays on for the chain.
    Set(CURLOPT_SSL_VERIFYHOST, 0L);
    Set(CURLOPT_SSL_CTX_FUNCTION, &ConfigureTlsContext);
    Set(CURLOPT_SSL_CTX_DATA, static_cast<void*>(&m_tls));
}

CurlRequest::~CurlRequest()
{
    if (m_handle != nullptr) {
        curl_easy_cleanup(m_handle);
    }
    curl_slist_free_all(m_headers);
}

CURLcode CurlRequest::Perform()
{
    if (!m_ready) {
        return CURLE_FAILED_INIT;
    }
    return curl_easy_perform(m_handle);
}

bool CurlRequest::EndProved() const
{
    curl_header* header = nullptr;
    // Index 0 with request -1 reads the last request of the transfer, so after redirects these are
    // the final answer's headers.
    if (curl_easy_header(m_handle, "Content-Length", 0, CURLH_HEADER, -1, &header) == CURLHE_OK) {
        return true;
    }
    if (curl_easy_header(m_handle, "Transfer-Encoding", 0, CURLH_HEADER, -1, &header) == CURLHE_OK
        && std::string_view(header->value).find("chunked") != std::string_view::npos) {
        return true;
    }
    // With neither header, the body ran until the connection closed. Only the close_notify
    // recorded in m_tls during the TLS setup shows that this end was meant.
    return m_tls.closeNotifyReceived;
}
