#pragma once

#include "terminal/Clock.h"

#include <atomic>
#include <cstdint>
#include <vector>

class TerminalSim;

// Virtual time for tests against terminal-sims. A wait first pumps the user interface's
// events and lets the simulators answer everything sent so far; then a byte on the device
// ends it with the time unchanged, and otherwise the time moves on by the wait, by at most
// one step, so that the caller looks at its abort flags as often as a live console would.
// So the protocol's settles, pauses, time-outs and one-minute windows take no real time,
// and a run depends only on the order of events.
class SimClock final : public Clock
{
public:
    // The simulators whose answers a wait lets come first; each must outlive the clock's use.
    void Watch(TerminalSim& sim) { m_sims.push_back(&sim); }
    void Unwatch(TerminalSim& sim) { std::erase(m_sims, &sim); }
    void Advance(uint32_t ms) { m_now += ms; }

    uint64_t NowMs() override { return m_now; }
    void Sleep(uint32_t ms) override { m_now += ms; }
    void Wait(SerialDevice* device, uint32_t ms) override;

    static constexpr uint32_t kStepMs = 50;

private:
    std::atomic<uint64_t> m_now{1'000'000};
    std::vector<TerminalSim*> m_sims;
};
