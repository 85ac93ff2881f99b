#pragma once

#include <string>

// The folder of the running program, ending with "/", where the settings files live.
// Empty when /proc/self/exe cannot be read.
std::string ExecutableFolder();
