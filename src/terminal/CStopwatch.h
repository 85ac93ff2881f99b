#pragma once

#include "terminal/Clock.h"
#include "terminal/SteadyClock.h"

#include <cstdint>

// Times the one-minute windows of the terminal connection.
class CStopwatch
{
public:
    explicit CStopwatch(Clock& clock = SteadyClock::Instance());

    void Start(uint32_t durationMs);
    // True once strictly more than the duration has passed since Start.
    bool Expired();

private:
    Clock& m_clock;
    uint64_t m_start = 0;
    uint32_t m_duration = 0;
};
