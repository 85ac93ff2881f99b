/*
 * Reads the test switch from the first word of the command line, and rebuilds that line from argv
 * by joining the arguments with spaces.
 */
#include "flows/TestMode.h"

bool ParseTestMode(const std::string& commandLine)
{
    const std::size_t start = commandLine.find_first_not_of(' ');
    if (start == std::string::npos) {
        return false;
    }
    const std::size_t end = commandLine.find(' ', start);
    // Only the whole first word is compared, so "testing" or "test2" do not switch test mode on.
    return commandLine.compare(start, end == std::string::npos ? std::string::npos : end - start, "test")
           == 0;
}

std::string JoinArguments(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            line.push_back(' ');
        }
        line += argv[i];
    }
    return line;
}
