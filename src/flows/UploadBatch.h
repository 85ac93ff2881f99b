#pragma once

#include "web/Endpoints.h"
#include "web/ExchangeReport.h"

#include <string>
#include <vector>

// The operator's account as every exchange of the console sends it.
struct Account
{
    std::string login;  // Windows-1252, as accepted by the service
    std::string password;
    bool testMode = false;
};

// The query text that uploads one batch of identifiers: "id=A_B_C", encoded.
std::string UploadQuery(const std::vector<std::string>& identifiers);

// Sends one batch of identifiers to the service (operation 61) on the calling thread; true
// when the service answered "<PROCESS OK>". report, when given, tells what the exchange met.
bool SendUploadBatch(const Endpoints& endpoints, const Account& account,
                     const std::vector<std::string>& identifiers, ExchangeReport* report = nullptr);
