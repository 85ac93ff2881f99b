#pragma once

#include "web/Endpoints.h"

#include <functional>
#include <string>

class QWidget;

// What the console receives from the login dialog after an accepted login.
struct ConsoleSession
{
    std::string folder;    // the executable's folder, ending with "/"
    std::string login;     // Windows-1252, as accepted by the service
    std::string password;
    bool testMode = false;
    Endpoints endpoints;
};

// Creates the console owned by `owner`, runs it modally and destroys it; returns its
// dialog result. The application supplies it, so the login layer does not depend on the
// console.
using ConsoleRunner = std::function<int(QWidget* owner, const ConsoleSession& session)>;
