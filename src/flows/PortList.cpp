/*
 * Lists the COM ports present by probing each number in turn, then picks the port a console starts
 * on by matching the remembered name as a case-insensitive prefix.
 */
#include "flows/PortList.h"

#include "terminal/ComPorts.h"
#include "web/IgnoringCase.h"

#include <algorithm>

std::vector<std::string> ListComPorts()
{
    std::vector<std::string> names;
    for (int number = 1; number <= kMaxComPort; ++number) {
        if (ProbePort(number)) {
            names.push_back(ComPortName(number));
        }
    }
    // Plain text order, so "COM10" sorts before "COM2", as in a sorted list box.
    std::sort(names.begin(), names.end());
    return names;
}

std::size_t PreferredPortIndex(const std::vector<std::string>& names, const std::string& remembered)
{
    const auto found = std::find_if(names.begin(), names.end(), [&remembered](const std::string& name) {
        return StartsWithIgnoringCase(name, remembered);
    });
    return found == names.end() ? 0 : static_cast<std::size_t>(found - names.begin());
}
