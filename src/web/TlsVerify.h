#pragma once

#include <curl/curl.h>

#include <string>

// What the TLS set-up of one request needs and what it learns. Handed to libcurl as the
// userdata of ConfigureTlsContext; it must outlive the transfer.
struct TlsSession
{
    std::string caBundle;  // extra trusted authorities (PEM file), empty for none
    // Whether the server ended the last connection with TLS's close_notify: the only proof
    // that a body with neither a length nor chunks arrived whole.
    bool closeNotifyReceived = false;
};

// CURLOPT_SSL_CTX_FUNCTION for every request: holds the protocol to TLS 1.2 or later,
// gives it the run's shared store of authorities (the system's and the extra bundle),
// installs the certificate check that lets an out-of-date server certificate through and
// nothing else, and watches for close_notify. userdata is the request's TlsSession.
CURLcode ConfigureTlsContext(CURL* handle, void* sslContext, void* userdata);
