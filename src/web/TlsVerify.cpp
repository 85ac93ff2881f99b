#include "web/TlsVerify.h"

#include "web/TrustStore.h"

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

namespace {

// Only the server's own certificate (depth 0) may be out of date; an expired or not yet
// valid authority still fails. The error must be reset as well: libcurl reads the final
// verdict from SSL_get_verify_result, not from this callback's return.
int AcceptOutOfDateLeaf(int preverified, X509_STORE_CTX* context)
{
    if (preverified != 0) {
        return preverified;
    }
    const int error = X509_STORE_CTX_get_error(context);
    if (X509_STORE_CTX_get_error_depth(context) == 0
        && (error == X509_V_ERR_CERT_HAS_EXPIRED || error == X509_V_ERR_CERT_NOT_YET_VALID)) {
        X509_STORE_CTX_set_error(context, X509_V_OK);
        return 1;
    }
    return 0;
}

void WatchCloseNotify(const SSL* ssl, int where, int alert)
{
    if ((where & SSL_CB_READ_ALERT) == SSL_CB_READ_ALERT && (alert & 0xff) == SSL_AD_CLOSE_NOTIFY) {
        auto* session = static_cast<TlsSession*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
        session->closeNotifyReceived = true;
    }
}

}  // namespace

CURLcode ConfigureTlsContext(CURL*, void* sslContext, void* userdata)
{
    auto* context = static_cast<SSL_CTX*>(sslContext);
    auto* session = static_cast<TlsSession*>(userdata);
    TrustStores* stores = RunTrustStores();
    X509_STORE* store = stores != nullptr ? stores->For(session->caBundle) : nullptr;
    if (store == nullptr) {
        return CURLE_SSL_CACERT_BADFILE;
    }
    SSL_CTX_set1_cert_store(context, store);
    // Whatever the system's configuration allows, nothing older than TLS 1.2.
    if (SSL_CTX_get_min_proto_version(context) < TLS1_2_VERSION
        && SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1) {
        return CURLE_SSL_CONNECT_ERROR;
    }
    // libcurl chose the verify mode (it checks the verdict after the handshake); keep it.
    SSL_CTX_set_verify(context, SSL_CTX_get_verify_mode(context), AcceptOutOfDateLeaf);
    // Each connection of a redirect chain has its own context: only the last one's end counts.
    session->closeNotifyReceived = false;
    SSL_CTX_set_app_data(context, session);
    SSL_CTX_set_info_callback(context, WatchCloseNotify);
    return CURLE_OK;
}
