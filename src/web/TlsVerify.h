#pragma once

#include <curl/curl.h>

// CURLOPT_SSL_CTX_FUNCTION for every request: installs the certificate check that lets an
// out-of-date server certificate through and nothing else, and adds the PEM file named by
// userdata (a const char*, may be empty) to the trusted authorities.
CURLcode ConfigureTlsContext(CURL* handle, void* sslContext, void* userdata);
