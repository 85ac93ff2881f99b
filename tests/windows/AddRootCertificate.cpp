// Adds a PEM certificate to the machine's "Root" store: the test CA of service-sim, so that
// the WinINet client checks the simulators' certificates for real. For test prefixes only.
// Usage: add_root_certificate FILE.pem
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Exits with 2 on bad usage and with 1 on every other failure.
    if (argc != 2) {
        std::fputs("usage: add_root_certificate FILE.pem\n", stderr);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    // A file that is missing or unreadable leaves pem empty, which the next check reports.
    const std::string pem{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    DWORD size = 0;
    // The first call, given no buffer, only sets size to the DER length; CRYPT_STRING_BASE64HEADER
    // expects the BEGIN and END lines around the base64.
    if (pem.empty()
        || !CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                                 nullptr, &size, nullptr, nullptr)) {
        std::fprintf(stderr, "add_root_certificate: %s holds no PEM certificate\n", argv[1]);
        return 1;
    }
    std::vector<BYTE> der(size);
    CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, der.data(),
                         &size, nullptr, nullptr);
    const HCERTSTORE store =
        CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, "Root");
    if (store == nullptr) {
        std::fprintf(stderr, "add_root_certificate: cannot open the Root store (error %lu)\n",
                     GetLastError());
        return 1;
    }
    const BOOL added = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(), size,
                                                        CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    // The error is read before CertCloseStore can overwrite it.
    const DWORD error = GetLastError();
    CertCloseStore(store, 0);
    if (!added) {
        std::fprintf(stderr, "add_root_certificate: the store refused the certificate (error %lu)\n", error);
        return 1;
    }
    return 0;
}
