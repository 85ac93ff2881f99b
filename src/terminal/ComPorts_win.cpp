#include "terminal/ComPorts.h"

#include "terminal/SerialDevice.h"

#include <windows.h>

std::string ComDevicePath(const std::string& nameOrPath)
{
    const int number = ComPortNumber(nameOrPath);
    // "\\.\" reaches COM10 and above too, which a bare "COM10" would not.
    return number == 0 ? std::string() : "\\\\.\\" + ComPortName(number);
}

bool ProbePort(int number)
{
    SerialDevice device;
    switch (device.Open(ComDevicePath(ComPortName(number)))) {
    case ERROR_SUCCESS:
    case ERROR_ACCESS_DENIED:      // held by another program: ports open exclusively
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
        return true;
    default:
        return false;
    }
}
