#include "flows/PortList.h"

#include "terminal/ComPorts.h"

#include <algorithm>

std::vector<std::string> ListComPorts()
{
    std::vector<std::string> names;
    for (int number = 1; number <= kMaxComPort; ++number) {
        if (ProbePort(number)) {
            names.push_back(ComPortName(number));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}
