/*
 * Converts between port numbers and COM names, first stripping the optional device prefix.
 */
#include "terminal/ComPorts.h"

namespace {

constexpr std::string_view kDevicePrefix = "\\\\.\\";

}  // namespace

std::string ComPortName(int number)
{
    return "COM" + std::to_string(number);
}

int ComPortNumber(std::string_view nameOrPath)
{
    std::string_view name = nameOrPath;
    if (name.substr(0, kDevicePrefix.size()) == kDevicePrefix) {
        name.remove_prefix(kDevicePrefix.size());
    }
    // A length of 4 to 6 allows one to three digits, and a leading zero fails, so "COM07" gives 0.
    if (name.substr(0, 3) != "COM" || name.size() < 4 || name.size() > 6 || name[3] == '0') {
        return 0;
    }
    int number = 0;
    for (char c : name.substr(3)) {
        if (c < '0' || c > '9') {
            return 0;
        }
        number = number * 10 + (c - '0');
    }
    // Three digits reach 999, so "COM300" also gives 0.
    return number <= kMaxComPort ? number : 0;
}
