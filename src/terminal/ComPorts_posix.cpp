#include "terminal/ComPorts.h"

#include "terminal/SerialDevice.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>

namespace
{

constexpr std::string_view kDevicePrefix = "\\\\.\\";

// 1..255 for "COM1".."COM255" exactly (no sign, no leading zero, nothing after); else 0.
int PortNumber(std::string_view name)
{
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
    return number <= kMaxComPort ? number : 0;
}

} // namespace

std::string ComPortName(int number)
{
    return "COM" + std::to_string(number);
}

std::string ComDevicePath(const std::string& nameOrPath)
{
    std::string_view name = nameOrPath;
    if (name.substr(0, kDevicePrefix.size()) == kDevicePrefix) {
        name.remove_prefix(kDevicePrefix.size());
    }
    const int number = PortNumber(name);
    if (number == 0) {
        return {};
    }
    if (const char* folder = std::getenv("DADUDEZ_PORTS_DIR"); folder != nullptr && *folder != '\0') {
        std::string entry = std::string(folder) + "/" + std::string(name);
        struct stat info {};
        if (lstat(entry.c_str(), &info) == 0) {
            return entry;
        }
    }
    static constexpr struct {
        int first;
        const char* prefix;
    } kRanges[] = {{1, "/dev/ttyS"}, {33, "/dev/ttyUSB"}, {65, "/dev/ttyACM"}};
    for (const auto& range : kRanges) {
        if (number >= range.first && number < range.first + 32) {
            return range.prefix + std::to_string(number - range.first);
        }
    }
    return {};
}

bool ProbePort(int number)
{
    const std::string path = ComDevicePath(ComPortName(number));
    if (path.empty()) {
        return false;
    }
    SerialDevice device;
    switch (device.Open(path)) {
    case 0:
    case EBUSY:
    case EACCES:
    case EPERM:
    case EWOULDBLOCK:
        return true;
    default:
        return false;
    }
}
