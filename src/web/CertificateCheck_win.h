#pragma once

#include <windows.h>
#include <wincrypt.h>

#include <string>

// Why the certificate a server sent (with the chain in its store) is not one the program
// trusts, in Windows-1252 words for the journal; empty when it is trusted: a chain to a root
// of the Windows certificate store, or of the extra PEM file caBundle when it is not empty,
// valid for server authentication, every signature and every issuer's rights right. Exactly
// two things are forgiven: a server certificate out of its dates (its issuers' dates still
// count) and a name that is not the host's.
std::string CertificateRefusal(PCCERT_CONTEXT server, const std::string& caBundle);
