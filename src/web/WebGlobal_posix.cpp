/*
 * Sets up libcurl and, only on success, the run's trust stores, which RunTrustStores then exposes
 * through a global pointer.
 */
#include "web/WebGlobal.h"

#include "web/TrustStore.h"

#include <curl/curl.h>

namespace {

TrustStores* g_stores = nullptr;

}  // namespace

TrustStores* RunTrustStores()
{
    return g_stores;
}

WebGlobalInit::WebGlobalInit()
    : m_ok(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK)
{
    if (m_ok) {
        m_stores = std::make_unique<TrustStores>();
        g_stores = m_stores.get();
    }
}

WebGlobalInit::~WebGlobalInit()
{
    if (m_ok) {
        // Cleared before the stores are freed, so the pointer never names a destroyed object.
        g_stores = nullptr;
        m_stores.reset();
        curl_global_cleanup();
    }
}
