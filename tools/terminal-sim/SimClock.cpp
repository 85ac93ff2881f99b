#include "SimClock.h"

#include "TerminalSim.h"
#include "terminal/PumpMessages.h"
#include "terminal/SerialDevice.h"

#include <algorithm>
#include <chrono>

void SimClock::Wait(SerialDevice* device, uint32_t ms)
{
    PumpMessages();
    for (TerminalSim* sim : m_sims) {
        // A simulator that stays busy this long is stuck; the wait then passes as if it
        // were quiet, and the test sees what it did not say.
        sim->WaitQuiet(std::chrono::seconds(10));
    }
    if (device != nullptr && device->WaitReadable(0) != SerialDevice::Wait::Timeout) {
        return;
    }
    m_now += std::min(ms, kStepMs);
}
