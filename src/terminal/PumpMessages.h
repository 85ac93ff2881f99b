#pragma once

#include "terminal/Clock.h"

#include <cstdint>
#include <functional>

// The user interface installs a hook that processes its pending events; every wait of the
// terminal layer calls it on each turn, so the console stays alive and its handlers can
// raise the port's abort flags. Without a hook PumpMessages does nothing. A hook must not
// replace itself while it runs.
void SetPumpHook(std::function<void()> hook);
void PumpMessages();

// Waits ms on the clock in steps of at most 5 ms, pumping on every turn. Returns false
// as soon as stop() holds (checked after each pump), true when the time ran out.
bool PumpingWait(Clock& clock, uint32_t ms, const std::function<bool()>& stop);
