#pragma once

#include "ServiceSim.h"
#include "TestCertificates.h"
#include "WebTestAccounts.h"

#include <memory>
#include <string>

// Made once for the whole test program, in a temporary folder removed at exit.
const TestCertificates& Certificates();
const std::string& FixtureFolder();

// A simulator over the fixture folder with the given server certificate.
std::unique_ptr<ServiceSim> StartSim(const std::string& certFile, const std::string& keyFile);
