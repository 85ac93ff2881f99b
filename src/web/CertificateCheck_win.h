#pragma once

#include <windows.h>
#include <wincrypt.h>

#include <string>

// Whether the certificate a server sent (with the chain in its store) is one the program
// trusts: a chain to a root of the Windows certificate store, or of the extra PEM file
// caBundle when it is not empty, valid for server authentication, every signature and
// every issuer's rights right. Exactly two things are forgiven: a server certificate out
// of its dates (its issuers' dates still count) and a name that is not the host's.
bool ServerCertificateTrusted(PCCERT_CONTEXT server, const std::string& caBundle);
