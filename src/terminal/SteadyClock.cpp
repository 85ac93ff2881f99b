/*
 * Implements the clock on std::chrono::steady_clock as one shared instance; Wait defers to the
 * terminal layer's device-and-events wait.
 */
#include "terminal/SteadyClock.h"

#include "terminal/PumpMessages.h"

#include <chrono>
#include <thread>

SteadyClock& SteadyClock::Instance()
{
    static SteadyClock clock;
    return clock;
}

uint64_t SteadyClock::NowMs()
{
    using namespace std::chrono;
    // The steady clock's epoch is arbitrary, so only differences between readings mean anything.
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SteadyClock::Sleep(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SteadyClock::Wait(SerialDevice* device, uint32_t ms)
{
    WaitForDeviceOrEvents(device, ms);
}
