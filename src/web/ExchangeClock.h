#pragma once

#include <algorithm>
#include <chrono>

// The two clocks of one exchange: the whole answer's deadline, and the idle rule (no byte for
// idle gives it up). Each wait of the transport waits until Next(): never past the deadline,
// never longer than the idle limit since it began.
class ExchangeClock
{
public:
    using Clock = std::chrono::steady_clock;

    ExchangeClock(std::chrono::milliseconds whole, std::chrono::milliseconds idle)
        : m_deadline(Clock::now() + whole)
        , m_idle(idle)
    { }

    Clock::time_point Deadline() const { return m_deadline; }
    Clock::time_point Next() const { return std::min(m_deadline, Clock::now() + m_idle); }
    // A clock for a step that must also end by limit (the connection's set-up).
    ExchangeClock Within(std::chrono::milliseconds limit) const
    {
        ExchangeClock step = *this;
        step.m_deadline = std::min(m_deadline, Clock::now() + limit);
        return step;
    }

private:
    Clock::time_point m_deadline;
    std::chrono::milliseconds m_idle;
};
