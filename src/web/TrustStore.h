#pragma once

#include <openssl/types.h>

#include <map>
#include <mutex>
#include <string>

// The certificate authorities an exchange trusts: the system's store, where libcurl finds
// it, plus an extra bundle. Reading the system's store costs tens of milliseconds, so each
// store is built once per run, on first use, and every exchange shares it.
class TrustStores
{
public:
    TrustStores();
    ~TrustStores();
    TrustStores(const TrustStores&) = delete;
    TrustStores& operator=(const TrustStores&) = delete;

    // The store with the extra bundle named (empty for none); null when the system's store
    // or the bundle cannot be read, and then tried again at the next call. Safe from any
    // thread; the store belongs to this object (take a reference to keep it longer).
    X509_STORE* For(const std::string& caBundle);

private:
    X509_STORE* Build(const std::string& caBundle) const;

    std::string m_systemFile;
    std::string m_systemFolder;
    std::mutex m_lock;
    std::map<std::string, X509_STORE*> m_stores;
};

// The stores of the run, while the WebGlobalInit that made them lives; null otherwise.
TrustStores* RunTrustStores();
