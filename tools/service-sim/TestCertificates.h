#pragma once

#include <optional>
#include <string>

// PEM files made afresh for one test run, so that no key and no date lives in the
// repository. Every leaf names localhost (DNS) and 127.0.0.1 (IP) unless said otherwise.
struct TestCertificates
{
    std::string caCert;    // the CA the client is told to trust
    std::string leafCert;  // valid now, issued by the CA
    std::string leafKey;
    std::string expiredCert;  // issued by the CA, validity ended yesterday
    std::string expiredKey;
    std::string notYetValidCert;  // issued by the CA, validity starts tomorrow
    std::string notYetValidKey;
    std::string wrongNameCert;  // issued by the CA for "wrong-name.invalid" only
    std::string wrongNameKey;
    std::string untrustedCert;  // issued by a second CA the client does not know
    std::string untrustedKey;
    std::string forgedCert;  // names the CA as issuer but is signed by another key
    std::string forgedKey;
    // Chains the server sends whole (the leaf, then its issuer):
    std::string expiredIntermediateCert;  // issued by an intermediate CA that has expired
    std::string expiredIntermediateKey;
    std::string nonCaIssuerCert;  // issued by the (non-CA) leaf above
    std::string nonCaIssuerKey;
    std::string clientOnlyCert;  // issued by the CA for client authentication only
    std::string clientOnlyKey;
};

// Writes the files into folder (created when missing) and returns their paths, or nothing
// when a file cannot be written or OpenSSL fails.
std::optional<TestCertificates> MakeTestCertificates(const std::string& folder);
