#pragma once

#include <cstdint>

class SerialDevice;

// A monotonic millisecond clock and the waits that pass on it. The port and the terminal
// operations take one, so that a test can run the protocol's settles, pauses and one-minute
// windows on a time of its own.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual uint64_t NowMs() = 0;
    // Lets ms pass with nothing handled: no event of the user interface, no byte.
    virtual void Sleep(uint32_t ms) = 0;
    // Waits at most ms for the device (when given) to have a byte to read, handling the user
    // interface's events meanwhile. It may return early, after any event or a byte: the
    // caller then looks at its abort flags and its device, and waits again for what is left.
    virtual void Wait(SerialDevice* device, uint32_t ms) = 0;
};
