/*
 * Judges a server certificate against the system's roots plus an optional PEM bundle, and returns
 * why it is refused or an empty string when it is accepted. CertificateRefusal puts the server's
 * own certificates and the bundle, loaded by LoadPem, into one collection store. It builds a chain
 * for server authentication and merges the chain's and each element's trust errors into one mask.
 * Date errors are forgiven for the server's certificate alone, and an untrusted root is forgiven
 * when that root is in the bundle. Store and Chain free their handles on scope exit, so every
 * early return releases them.
 */
#include "web/CertificateCheck_win.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Owns a store handle and closes it on scope exit; copying is deleted so the handle is closed only
// once.
class Store
{
public:
    explicit Store(HCERTSTORE store)
        : m_store(store)
    { }
    ~Store()
    {
        if (m_store != nullptr) {
            CertCloseStore(m_store, 0);
        }
    }
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    HCERTSTORE Get() const { return m_store; }

private:
    HCERTSTORE m_store;
};

// Owns the chain context that CertGetCertificateChain fills in, and frees it on scope exit.
class Chain
{
public:
    ~Chain()
    {
        if (context != nullptr) {
            CertFreeCertificateChain(context);
        }
    }
    PCCERT_CHAIN_CONTEXT context = nullptr;
};

// Every certificate of a PEM file in a store of its own; false when the file cannot be read
// or holds none.
bool LoadPem(const std::string& path, HCERTSTORE store)
{
    // A file that cannot be opened reads as empty text, so no certificate is found and the result
    // is false.
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
    constexpr std::string_view kEnd = "-----END CERTIFICATE-----";
    int loaded = 0;
    // Each BEGIN marker is paired with the next END after it; a block with no END stops the scan,
    // and the certificates already added stay.
    for (std::size_t begin = text.find(kBegin); begin != std::string::npos;
         begin = text.find(kBegin, begin + 1)) {
        const std::size_t end = text.find(kEnd, begin);
        if (end == std::string::npos) {
            break;
        }
        const std::string block = text.substr(begin, end + kEnd.size() - begin);
        // The first call only asks for the decoded size and the second fills the buffer. A block
        // that fails to decode or to be added fails the whole file, and a repeated certificate
        // replaces its earlier copy.
        DWORD size = 0;
        if (!CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()), CRYPT_STRING_BASE64HEADER,
                                  nullptr, &size, nullptr, nullptr)) {
            return false;
        }
        std::vector<BYTE> der(size);
        if (!CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()), CRYPT_STRING_BASE64HEADER,
                                  der.data(), &size, nullptr, nullptr)
            || !CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(), size,
                                                 CERT_STORE_ADD_REPLACE_EXISTING, nullptr)) {
            return false;
        }
        ++loaded;
    }
    return loaded > 0;
}

// True when the store holds an identical certificate; the found context is freed at once, since
// only its presence matters.
bool InStore(HCERTSTORE store, PCCERT_CONTEXT certificate)
{
    PCCERT_CONTEXT found =
        CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, certificate, nullptr);
    if (found == nullptr) {
        return false;
    }
    CertFreeCertificateContext(found);
    return true;
}

// The chain's errors in words, the most telling first, with their bits for support.
std::string ChainErrors(DWORD errors)
{
    static constexpr struct
    {
        DWORD bits;
        const char* words;
    } kWords[] = {
        {CERT_TRUST_IS_REVOKED, "r\xE9voqu\xE9"},
        {CERT_TRUST_IS_NOT_SIGNATURE_VALID, "signature invalide"},
        {CERT_TRUST_IS_PARTIAL_CHAIN, "\xE9metteur inconnu"},
        {CERT_TRUST_IS_UNTRUSTED_ROOT, "autorit\xE9 racine non reconnue (ou auto-sign\xE9)"},
        {CERT_TRUST_IS_NOT_TIME_VALID, "\xE9metteur hors de ses dates"},
        {CERT_TRUST_INVALID_BASIC_CONSTRAINTS, "\xE9metteur sans droit d'\xE9mettre"},
        {CERT_TRUST_IS_NOT_VALID_FOR_USAGE, "non valable pour un service web"},
        {CERT_TRUST_IS_CYCLIC, "cha\xEEne circulaire"},
    };
    std::string text;
    // Words are joined with ", " in table order, so a mask with both the revoked and the
    // untrusted-root bits names the revocation first.
    for (const auto& word : kWords) {
        if ((errors & word.bits) != 0) {
            text += (text.empty() ? "" : ", ") + std::string(word.words);
        }
    }
    // "0x", eight hex figures and the terminator make 11 characters, which fit in 16.
    char bits[16];
    std::snprintf(bits, sizeof bits, "0x%08lX", static_cast<unsigned long>(errors));
    // A mask with none of the table's bits still gives a generic refusal followed by the raw bits.
    return (text.empty() ? std::string("cha\xEEne refus\xE9") + "e" : text) + " (" + bits + ")";
}

}  // namespace

std::string CertificateRefusal(PCCERT_CONTEXT server, const std::string& caBundle)
{
    if (server == nullptr) {
        return "aucun certificat re\xE7u";
    }
    // The chain may be built from what the server sent and from the extra roots.
    const Store extra(CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, 0, nullptr));
    // The bundle keeps a store of its own, so the chain's root can later be looked up in it alone.
    const Store bundle(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
    if (extra.Get() == nullptr || bundle.Get() == nullptr) {
        return "magasins de certificats indisponibles";
    }
    if (server->hCertStore != nullptr) {
        CertAddStoreToCollection(extra.Get(), server->hCertStore, 0, 0);
    }
    // An empty caBundle means the system roots alone; a named file that yields no certificate
    // refuses outright.
    if (!caBundle.empty()) {
        if (!LoadPem(caBundle, bundle.Get())) {
            return "fichier des autorit\xE9s illisible";
        }
        CertAddStoreToCollection(extra.Get(), bundle.Get(), 0, 0);
    }

    char serverAuth[] = szOID_PKIX_KP_SERVER_AUTH;
    LPSTR usages[] = {serverAuth};
    CERT_CHAIN_PARA parameters{};
    parameters.cbSize = sizeof parameters;
    // Asking for server authentication makes a certificate that forbids that usage show up as an
    // error bit.
    parameters.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
    parameters.RequestedUsage.Usage.cUsageIdentifier = 1;
    parameters.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
    Chain chain;
    // A chain that cannot be built, or that comes back with no simple chain or no element, is
    // refused before any error bit is read.
    if (!CertGetCertificateChain(nullptr, server, nullptr, extra.Get(), &parameters, 0, nullptr,
                                 &chain.context)
        || chain.context->cChain == 0 || chain.context->rgpChain[0]->cElement == 0) {
        return "cha\xEEne impossible \xE0 construire";
    }
    // Dates are judged certificate by certificate, so that only the server's own are forgiven.
    constexpr DWORD kDates = CERT_TRUST_IS_NOT_TIME_VALID | CERT_TRUST_IS_NOT_TIME_NESTED;
    const CERT_SIMPLE_CHAIN& simple = *chain.context->rgpChain[0];
    // Example: a server certificate past its dates leaves errors at 0 on its own, but the same
    // fault on an intermediate keeps CERT_TRUST_IS_NOT_TIME_VALID from that element's status.
    DWORD errors = simple.TrustStatus.dwErrorStatus & ~kDates;
    for (DWORD i = 0; i < simple.cElement; ++i) {
        const DWORD status = simple.rgpElement[i]->TrustStatus.dwErrorStatus;
        errors |= i == 0 ? status & ~kDates : status;
    }
    // A root of the extra file is trusted as one of the store's would be.
    const PCCERT_CONTEXT root = simple.rgpElement[simple.cElement - 1]->pCertContext;
    // Only the untrusted-root bit is cleared, so a revocation, signature or usage error on a
    // bundle root still refuses.
    if (!caBundle.empty() && InStore(bundle.Get(), root)) {
        errors &= ~static_cast<DWORD>(CERT_TRUST_IS_UNTRUSTED_ROOT);
    }
    // An empty string means accepted; any remaining bit is put into words.
    return errors == 0 ? std::string() : ChainErrors(errors);
}
