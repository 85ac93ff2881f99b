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

// What a wait blocks on for received bytes (SerialDevice::Handle), or kNoWaitHandle.
using WaitHandle = std::intptr_t;
constexpr WaitHandle kNoWaitHandle = -1;

// The user interface's blocking wait: returns once the handle has input, the user interface
// has had an event (handled before returning), or ms have passed, whichever comes first;
// with ms 0 it handles what is pending without blocking.
// The Qt console runs its event loop with a socket notifier and a timer; the Win32 one calls
// MsgWaitForMultipleObjectsEx on the port's event.
using WaitHook = std::function<void(WaitHandle handle, uint32_t ms)>;
void SetWaitHook(WaitHook hook);

// Waits at most ms for the device (when given) to have a byte, handling the user
// interface's events meanwhile, and returns early after any of them. With a wait hook it
// sleeps until something happens. While the line talks (the last wait ended with a byte
// there) it waits on the device alone until the user interface is owed a turn (10 ms after
// its last one), then on both, so a byte that comes in that time costs no turn of the user
// interface; a silent line is watched with the user interface from the start. With only a
// pump hook it turns every 2 ms, pumping each time; with neither it blocks on the device
// (or sleeps) for the whole time.
void WaitForDeviceOrEvents(SerialDevice* device, uint32_t ms);

// Waits ms on the clock, pumping meanwhile. Returns false as soon as stop() holds (checked
// before each wait), true when the time ran out.
bool PumpingWait(Clock& clock, uint32_t ms, const std::function<bool()>& stop);
