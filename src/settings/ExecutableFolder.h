#pragma once

#include <string>

// The folder of the running program, ending with its separator ("/", or "\" on Windows),
// where the settings files live. Empty when the platform does not tell.
std::string ExecutableFolder();
