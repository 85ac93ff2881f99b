/*
 * Holds libcurl's global set-up for the object's lifetime, cleaning up only after success.
 */
#include "web/WebGlobal.h"

#include <curl/curl.h>

WebGlobalInit::WebGlobalInit()
    : m_ok(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK)
{
}

WebGlobalInit::~WebGlobalInit()
{
    if (m_ok) {
        curl_global_cleanup();
    }
}
