#pragma once

#include "terminal/Clock.h"

// std::chrono::steady_clock: 64-bit milliseconds that never wrap. Its waits block on the
// device and the user interface through WaitForDeviceOrEvents.
class SteadyClock final : public Clock
{
public:
    static SteadyClock& Instance();

    uint64_t NowMs() override;
    void Sleep(uint32_t ms) override;
    void Wait(SerialDevice* device, uint32_t ms) override;
};
