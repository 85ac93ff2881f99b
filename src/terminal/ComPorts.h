#pragma once

#include <string>
#include <string_view>

// The port list keeps the names COM1 to COM255 whatever the platform calls its devices.
inline constexpr int kMaxComPort = 255;

// "COM3" for 3.
std::string ComPortName(int number);

// 1 to 255 for "COM1" to "COM255" or "\\.\COM1" to "\\.\COM255" exactly (no sign, no
// leading zero, nothing after); 0 for anything else.
int ComPortNumber(std::string_view nameOrPath);

// The device behind a port name ("COM3") or a device path ("\\.\COM3"), or the empty text
// when the name is not a port name or the number has no device. On Windows it is
// "\\.\COMn" for every number. On Linux DADUDEZ_PORTS_DIR, when it names a folder holding
// an entry COMn, maps COMn to that entry; otherwise COM1-32 are /dev/ttyS0-31, COM33-64
// /dev/ttyUSB0-31 and COM65-96 /dev/ttyACM0-31.
std::string ComDevicePath(const std::string& nameOrPath);

// Whether port COMn exists. A port that another program holds, or that refuses us, still
// exists; a device node with nothing behind it does not.
bool ProbePort(int number);
