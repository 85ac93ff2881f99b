#pragma once

#include "terminal/Clock.h"

#include <cstdint>
#include <functional>

// The user interface installs a hook that processes its pending events; every wait of the
// terminal layer calls it, so the console stays alive and its handlers can raise the
// port's abort flags. Without a hook PumpMessages does nothing. A hook must not replace
// itself while it runs.
void SetPumpHook(std::function<void()> hook);
void PumpMessages();

// Blocks at most ms for the device (when given) to have a byte, then pumps. Returns after
// a short turn, so that a hook that only pumps is called often.
void WaitForDeviceOrEvents(SerialDevice* device, uint32_t ms);

// Waits ms on the clock, pumping meanwhile. Returns false as soon as stop() holds (checked
// before each wait), true when the time ran out.
bool PumpingWait(Clock& clock, uint32_t ms, const std::function<bool()>& stop);
