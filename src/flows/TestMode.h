#pragma once

#include <string>

// The run-wide test switch: true exactly when the first space-separated word of the
// command line (program name excluded) is "test", case-sensitive. Runs of spaces count as
// one separator.
bool ParseTestMode(const std::string& commandLine);

// The command line as one text: the arguments after the program name, joined by spaces.
std::string JoinArguments(int argc, const char* const* argv);
