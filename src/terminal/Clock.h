#pragma once

#include <cstdint>

// A monotonic millisecond clock. The terminal operations take one so that a test can run
// their one-minute windows in an instant.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t NowMs() = 0;
    virtual void Sleep(uint32_t ms) = 0;
};
