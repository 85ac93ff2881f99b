/*
 * Resolves COM names to Linux device paths and probes a port by opening it; an open refused as
 * busy, locked or not permitted still counts as present.
 */
#include "terminal/ComPorts.h"

#include "terminal/SerialDevice.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

std::string ComDevicePath(const std::string& nameOrPath)
{
    const int number = ComPortNumber(nameOrPath);
    if (number == 0) {
        return {};
    }
    if (const char* folder = std::getenv("DADUDEZ_PORTS_DIR"); folder != nullptr && *folder != '\0') {
        std::string entry = std::string(folder) + "/" + ComPortName(number);
        struct stat info
        { };
        // lstat succeeds on the entry itself, so a symbolic link whose target is gone still
        // counts.
        if (lstat(entry.c_str(), &info) == 0) {
            return entry;
        }
    }
    static constexpr struct
    {
        int first;
        const char* prefix;
    } kRanges[] = {{1, "/dev/ttyS"}, {33, "/dev/ttyUSB"}, {65, "/dev/ttyACM"}};
    for (const auto& range : kRanges) {
        // Each range spans 32 numbers: COM40 lies in the second range, giving /dev/ttyUSB7.
        if (number >= range.first && number < range.first + 32) {
            return range.prefix + std::to_string(number - range.first);
        }
    }
    // Numbers 97 to 255 have no device.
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
    // flock with LOCK_NB fails with this when another process holds the lock.
    case EWOULDBLOCK:
        return true;
    default:
        return false;
    }
}
