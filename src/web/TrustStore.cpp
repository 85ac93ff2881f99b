#include "web/TrustStore.h"

#include <curl/curl.h>
#include <openssl/x509_vfy.h>

namespace {

// Where libcurl looks for the system's authorities when it is told nothing.
std::string CurlDefault(CURLINFO info)
{
    CURL* handle = curl_easy_init();
    if (handle == nullptr) {
        return {};
    }
    char* path = nullptr;
    std::string result;
    if (curl_easy_getinfo(handle, info, &path) == CURLE_OK && path != nullptr) {
        result = path;
    }
    curl_easy_cleanup(handle);
    return result;
}

}  // namespace

TrustStores::TrustStores()
    : m_systemFile(CurlDefault(CURLINFO_CAINFO))
    , m_systemFolder(CurlDefault(CURLINFO_CAPATH))
{ }

TrustStores::~TrustStores()
{
    for (auto& [bundle, store] : m_stores) {
        X509_STORE_free(store);
    }
}

X509_STORE* TrustStores::For(const std::string& caBundle)
{
    std::lock_guard lock(m_lock);
    const auto found = m_stores.find(caBundle);
    if (found != m_stores.end()) {
        return found->second;
    }
    X509_STORE* store = Build(caBundle);
    if (store != nullptr) {
        m_stores.emplace(caBundle, store);
    }
    return store;
}

X509_STORE* TrustStores::Build(const std::string& caBundle) const
{
    X509_STORE* store = X509_STORE_new();
    if (store == nullptr) {
        return nullptr;
    }
    // As libcurl sets its own store: an authority in the store is a trust anchor even when
    // it is not self-signed.
    const bool built = X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN) == 1
                       && (m_systemFile.empty() || X509_STORE_load_file(store, m_systemFile.c_str()) == 1)
                       && (m_systemFolder.empty() || X509_STORE_load_path(store, m_systemFolder.c_str()) == 1)
                       && (caBundle.empty() || X509_STORE_load_file(store, caBundle.c_str()) == 1);
    if (!built) {
        X509_STORE_free(store);
        return nullptr;
    }
    return store;
}
