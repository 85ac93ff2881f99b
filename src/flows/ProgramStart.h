#pragma once

#include "flows/LoginFlow.h"

#include <string>

// What either program starts its login with: the settings folder that goes with the
// program's own folder, the command line (the arguments after the program's name, joined
// by spaces; the word "test" first asks for the staging service), the service's endpoints,
// and a reachability probe every minute.
LoginSetup ProgramLoginSetup(std::string commandLine, const Endpoints& endpoints);
