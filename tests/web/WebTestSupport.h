#pragma once

#include "ServiceSim.h"
#include "TestCertificates.h"
#include "WebTestAccounts.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Made once for the whole test program, in a temporary folder removed at exit.
const TestCertificates& Certificates();
const std::string& FixtureFolder();

// The PEM files (certificate chain, key) of the named test certificate: "trusted",
// "expired", "notyet", "wrongname", "untrusted", "forged", "expiredintermediate", "nonca",
// "clientonly". The test fails on any other name.
std::pair<std::string, std::string> CertificateFiles(const std::string& name);
// Every name CertificateFiles knows.
std::vector<std::string> CertificateNames();

// A simulator over the fixture folder with the given server certificate.
std::unique_ptr<ServiceSim> StartSim(const std::string& certFile, const std::string& keyFile);
