/*
 * Generates a fresh set of P-256 certificates with OpenSSL for TLS tests. The set has a trusted
 * CA, a second CA that is never written out, and leaves that each fail verification in one chosen
 * way. MakeTestCertificates creates keys with MakeKey and builds each certificate with MakeCert,
 * which adds the CA or leaf extensions and signs it. It then writes everything as PEM and records
 * the paths in a TestCertificates. Unique pointers with custom deleters free each OpenSSL object
 * on every return path. Any OpenSSL or file failure makes the whole call return nothing, and files
 * already written stay on disk.
 */
#include "TestCertificates.h"

#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Deleters for the unique pointer types below, so each key, certificate and file is released by
// its own OpenSSL or C function.
struct KeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree
{
    void operator()(X509* cert) const { X509_free(cert); }
};
struct FileClose
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

constexpr long kDay = 24L * 3600L;

struct Validity
{
    // Offsets in seconds from the moment of building, passed to X509_gmtime_adj, where negative
    // values lie in the past. For example, {-kDay, 30 * kDay} runs from one day before to thirty
    // days after.
    long fromSeconds;  // relative to now
    long toSeconds;
};

Key MakeKey()
{
    // A new P-256 key, or null on failure, which every caller checks.
    return Key(EVP_EC_gen("P-256"));
}

// The context names both issuer and subject, so key-identifier extensions can read the issuer's
// key. The extension is freed here because X509_add_ext adds its own copy.
bool AddExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr) {
        return false;
    }
    const bool added = X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// Builds a certificate for subjectKey named commonName. A null issuer makes it
// self-signed; altNames empty makes it a CA; a leaf serves the given extended key usage.
// Whether the certificate's ECDSA signature has an r and an s that fill 32 bytes each (P-256);
// any other kind of signature counts as full width.
bool FullWidthSignature(const X509* cert)
{
    // Any signature other than ECDSA with SHA-256 returns true before its bytes are parsed. A
    // signature that fails to parse counts as short, so MakeCert signs again.
    const ASN1_BIT_STRING* signature = nullptr;
    X509_get0_signature(&signature, nullptr, cert);
    if (X509_get_signature_nid(cert) != NID_ecdsa_with_SHA256) {
        return true;
    }
    const unsigned char* bytes = signature->data;
    std::unique_ptr<ECDSA_SIG, decltype(&ECDSA_SIG_free)> parsed(
        d2i_ECDSA_SIG(nullptr, &bytes, signature->length), &ECDSA_SIG_free);
    if (!parsed) {
        return false;
    }
    // More than 248 bits means the top byte of the 32 is nonzero. A 249-bit value takes 32 bytes;
    // a 248-bit value takes only 31.
    const auto fullWidth = [](const BIGNUM* number) { return BN_num_bits(number) > 248; };
    return fullWidth(ECDSA_SIG_get0_r(parsed.get())) && fullWidth(ECDSA_SIG_get0_s(parsed.get()));
}

// Builds a certificate for subjectKey named commonName and signs it with signingKey. A null issuer
// makes it self-signed, and an empty altNames makes it a CA. Otherwise it is a leaf for the given
// extended key usage. Returns null on any OpenSSL failure.
Cert MakeCert(const char* commonName, EVP_PKEY* subjectKey, X509* issuer, EVP_PKEY* signingKey,
              const char* altNames, Validity validity, const char* usage = "serverAuth")
{
    // Shared by every call and atomic, so each certificate made in the process gets a distinct
    // serial, counting from 1.
    static std::atomic<long> serial{1};
    Cert cert(X509_new());
    // Version value 2 means X.509 v3, the version that carries extensions.
    if (!cert || X509_set_version(cert.get(), 2) != 1) {
        return nullptr;
    }
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), validity.fromSeconds);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), validity.toSeconds);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Dadudez tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    // A self-signed certificate is its own issuer. Its issuer name then equals its subject name,
    // and the extensions below read its own key.
    X509* issuerCert = issuer != nullptr ? issuer : cert.get();
    if (X509_set_issuer_name(cert.get(), X509_get_subject_name(issuerCert)) != 1
        || X509_set_pubkey(cert.get(), subjectKey) != 1) {
        return nullptr;
    }
    // Only an empty altNames marks a CA, tested through its first character, so altNames must
    // never be null.
    const bool isCa = altNames[0] == '\0';
    // The subject key identifier goes first. For a self-signed certificate, the authority key
    // identifier can then take the key id from it.
    bool ok = AddExtension(cert.get(), issuerCert, NID_subject_key_identifier, "hash")
              && AddExtension(cert.get(), issuerCert, NID_authority_key_identifier, "keyid:always");
    if (isCa) {
        ok = ok && AddExtension(cert.get(), issuerCert, NID_basic_constraints, "critical,CA:TRUE")
             && AddExtension(cert.get(), issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        ok = ok && AddExtension(cert.get(), issuerCert, NID_basic_constraints, "CA:FALSE")
             && AddExtension(cert.get(), issuerCert, NID_key_usage,
                             "critical,digitalSignature,keyEncipherment")
             && AddExtension(cert.get(), issuerCert, NID_ext_key_usage, usage)
             && AddExtension(cert.get(), issuerCert, NID_subject_alt_name, altNames);
    }
    if (!ok) {
        return nullptr;
    }
    // Wine's certificate chain engine (8.0) refuses, as a bad signature, an ECDSA signature
    // whose r or s is shorter than 32 bytes (its leading zero bytes dropped, about one
    // signature in 128): a run whose fresh certificates drew one failed under Wine alone.
    // ECDSA signs anew each time, so such a signature is drawn again.
    for (int attempt = 0; attempt < 64; ++attempt) {
        // X509_sign returns the signature length, or 0 on failure.
        if (X509_sign(cert.get(), signingKey, EVP_sha256()) == 0) {
            return nullptr;
        }
        if (FullWidthSignature(cert.get())) {
            return cert;
        }
    }
    return nullptr;
}

// Each writer opens its file in binary mode, replacing any earlier file, and closes it when the
// pointer leaves scope.
bool WriteCert(const std::string& path, X509* cert)
{
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "wb"));
    return file && PEM_write_X509(file.get(), cert) == 1;
}

// Writes the leaf first and its issuer after it, the order in which a server sends a chain.
bool WriteChain(const std::string& path, X509* leaf, X509* issuer)
{
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "wb"));
    return file && PEM_write_X509(file.get(), leaf) == 1 && PEM_write_X509(file.get(), issuer) == 1;
}

bool WriteKey(const std::string& path, EVP_PKEY* key)
{
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "wb"));
    // No cipher and no passphrase, so the key is written unencrypted.
    return file && PEM_write_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
}

// Each set's authorities have names of their own: a store that still holds an authority
// of an earlier set under the same name (a Windows Root store in a test prefix) would
// otherwise build the chain to it and refuse this set's certificates.
std::string SetTag()
{
    unsigned char bytes[4] = {};
    RAND_bytes(bytes, sizeof bytes);
    char text[16];
    // Four random bytes become a space and eight hex digits: nine characters plus the terminator,
    // within the 16-byte buffer.
    std::snprintf(text, sizeof text, " %02x%02x%02x%02x", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

}  // namespace

std::optional<TestCertificates> MakeTestCertificates(const std::string& folder)
{
    std::error_code error;
    // An existing folder is not an error; only a failure to create it returns nothing.
    std::filesystem::create_directories(folder, error);
    if (error) {
        return std::nullopt;
    }
    const std::string base = folder + "/";
    const char* localNames = "DNS:localhost,IP:127.0.0.1";
    const Validity current{-kDay, 30 * kDay};

    Key caKey = MakeKey();
    Key otherCaKey = MakeKey();
    if (!caKey || !otherCaKey) {
        return std::nullopt;
    }
    const std::string tag = SetTag();
    // Both CAs carry the same tag and are valid for a year. Only the trusted CA is written to
    // disk; the other stays in memory to sign the untrusted leaf.
    Cert ca = MakeCert(("Dadudez Test CA" + tag).c_str(), caKey.get(), nullptr, caKey.get(), "",
                       {-kDay, 365 * kDay});
    Cert otherCa = MakeCert(("Dadudez Unknown CA" + tag).c_str(), otherCaKey.get(), nullptr, otherCaKey.get(),
                            "", {-kDay, 365 * kDay});
    if (!ca || !otherCa || !WriteCert(base + "ca.pem", ca.get())) {
        return std::nullopt;
    }

    // One row per single-fault leaf: the issuer it names, the key that signs it, its dates, and
    // the result fields that receive its two paths.
    struct Leaf
    {
        const char* stem;
        const char* altNames;
        X509* issuer;
        EVP_PKEY* signingKey;
        Validity validity;
        std::string* certPath;
        std::string* keyPath;
    };
    TestCertificates result;
    result.caCert = base + "ca.pem";
    // The path pointers into result stay valid because result is a local that does not move until
    // it is returned.
    const std::vector<Leaf> leaves{
        {"leaf", localNames, ca.get(), caKey.get(), current, &result.leafCert, &result.leafKey},
        {"expired",
         localNames,
         ca.get(),
         caKey.get(),
         {-30 * kDay, -kDay},
         &result.expiredCert,
         &result.expiredKey},
        {"not-yet-valid",
         localNames,
         ca.get(),
         caKey.get(),
         {kDay, 30 * kDay},
         &result.notYetValidCert,
         &result.notYetValidKey},
        {"wrong-name", "DNS:wrong-name.invalid", ca.get(), caKey.get(), current, &result.wrongNameCert,
         &result.wrongNameKey},
        {"untrusted", localNames, otherCa.get(), otherCaKey.get(), current, &result.untrustedCert,
         &result.untrustedKey},
        {"forged", localNames, ca.get(), otherCaKey.get(), current, &result.forgedCert, &result.forgedKey},
    };
    // Each leaf gets its own key. The forged row names the trusted CA as issuer but is signed with
    // the other CA's key, so its signature cannot verify against the CA's key.
    for (const Leaf& leaf : leaves) {
        Key key = MakeKey();
        if (!key) {
            return std::nullopt;
        }
        // Compares pointers, not text: only rows built with localNames itself get the common name
        // localhost.
        const std::string commonName = leaf.altNames == localNames ? "localhost" : "wrong-name.invalid";
        Cert cert = MakeCert(commonName.c_str(), key.get(), leaf.issuer, leaf.signingKey, leaf.altNames,
                             leaf.validity);
        *leaf.certPath = base + leaf.stem + "-cert.pem";
        *leaf.keyPath = base + leaf.stem + "-key.pem";
        if (!cert || !WriteCert(*leaf.certPath, cert.get()) || !WriteKey(*leaf.keyPath, key.get())) {
            return std::nullopt;
        }
    }

    // Three whose fault is further up than the leaf's dates, or in what it may be used for.
    Key leafKey = MakeKey();
    Key intermediateKey = MakeKey();
    Key belowLeafKey = MakeKey();
    Key belowIntermediateKey = MakeKey();
    Key clientKey = MakeKey();
    if (!leafKey || !intermediateKey || !belowLeafKey || !belowIntermediateKey || !clientKey) {
        return std::nullopt;
    }
    // issuingLeaf is an ordinary leaf (CA:FALSE) that then signs belowLeaf. intermediate is a CA
    // whose validity ended a day before, and it signs belowIntermediate.
    Cert issuingLeaf = MakeCert("localhost", leafKey.get(), ca.get(), caKey.get(), localNames, current);
    Cert intermediate = MakeCert(("Dadudez Expired Intermediate" + tag).c_str(), intermediateKey.get(),
                                 ca.get(), caKey.get(), "", {-30 * kDay, -kDay});
    if (!issuingLeaf || !intermediate) {
        return std::nullopt;
    }
    Cert belowLeaf =
        MakeCert("localhost", belowLeafKey.get(), issuingLeaf.get(), leafKey.get(), localNames, current);
    Cert belowIntermediate = MakeCert("localhost", belowIntermediateKey.get(), intermediate.get(),
                                      intermediateKey.get(), localNames, current);
    // Like the valid leaf, except that its extended key usage is clientAuth instead of serverAuth.
    Cert clientOnly =
        MakeCert("localhost", clientKey.get(), ca.get(), caKey.get(), localNames, current, "clientAuth");
    result.expiredIntermediateCert = base + "expired-intermediate-cert.pem";
    result.expiredIntermediateKey = base + "expired-intermediate-key.pem";
    result.nonCaIssuerCert = base + "non-ca-issuer-cert.pem";
    result.nonCaIssuerKey = base + "non-ca-issuer-key.pem";
    result.clientOnlyCert = base + "client-only-cert.pem";
    result.clientOnlyKey = base + "client-only-key.pem";
    // Each chain file holds the leaf followed by its issuer, but only the leaf's key is written.
    if (!belowLeaf || !belowIntermediate || !clientOnly
        || !WriteChain(result.expiredIntermediateCert, belowIntermediate.get(), intermediate.get())
        || !WriteKey(result.expiredIntermediateKey, belowIntermediateKey.get())
        || !WriteChain(result.nonCaIssuerCert, belowLeaf.get(), issuingLeaf.get())
        || !WriteKey(result.nonCaIssuerKey, belowLeafKey.get())
        || !WriteCert(result.clientOnlyCert, clientOnly.get())
        || !WriteKey(result.clientOnlyKey, clientKey.get())) {
        return std::nullopt;
    }
    return result;
}
