#pragma once

#include "ServiceSim.h"
#include "TestCertificates.h"

#include <memory>
#include <string>

// The account of the fixture, and one whose login and password hold every character that
// could break a query: "&", "=", "#", "+", "%", a space and an accented letter (0xE9).
inline const std::string kLogin = "marie";
inline const std::string kPassword = "secret";
inline const std::string kOddLogin = "a&b=c#d+e f\xE9";
inline const std::string kOddPassword = "p%20&password=x#\xE9 +";

// Made once for the whole test program, in a temporary folder removed at exit.
const TestCertificates& Certificates();
const std::string& FixtureFolder();

// A simulator over the fixture folder with the given server certificate.
std::unique_ptr<ServiceSim> StartSim(const std::string& certFile, const std::string& keyFile);
