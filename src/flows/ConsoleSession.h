#pragma once

#include "web/Endpoints.h"

#include <string>

// What the console receives from the login dialog after an accepted login.
struct ConsoleSession
{
    std::string folder;  // the executable's folder, ending with "/"
    std::string login;   // Windows-1252, as accepted by the service
    std::string password;
    bool testMode = false;
    Endpoints endpoints;
};
