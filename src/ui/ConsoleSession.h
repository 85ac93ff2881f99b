#pragma once

#include "terminal/Clock.h"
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
    // Times the terminal's one-minute windows; null for the real clock (a test passes a
    // faster one rather than wait minutes).
    Clock* terminalClock = nullptr;
};

// Creates the console owned by `owner`, runs it modally and destroys it; returns its
// dialog result. The application supplies it, so the login layer does not depend on the
// console.
using ConsoleRunner = std::function<int(QWidget* owner, const ConsoleSession& session)>;
