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
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return false;
    default:
        // Opened, held by another program, or refused by its driver (a device error, a
        // Bluetooth port whose far end is away): the port is there, and the operator sees it.
        return true;
    }
}
