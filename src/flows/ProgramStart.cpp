/*
 * Builds the program's login setup from the settings folder of the executable's folder, the joined
 * command line and a one-minute probe.
 */
#include "flows/ProgramStart.h"

#include "settings/ExecutableFolder.h"
#include "settings/SettingsFolder.h"

#include <chrono>
#include <utility>

LoginSetup ProgramLoginSetup(std::string commandLine, const Endpoints& endpoints)
{
    return LoginSetup{SettingsFolder(ExecutableFolder()), std::move(commandLine), endpoints,
                      std::chrono::minutes(1)};
}
