/*
 * Keeps a start time from the clock; Expired compares the milliseconds elapsed since then with the
 * duration.
 */
#include "terminal/CStopwatch.h"

CStopwatch::CStopwatch(Clock& clock)
    : m_clock(clock)
{ }

void CStopwatch::Start(uint32_t durationMs)
{
    m_start = m_clock.NowMs();
    m_duration = durationMs;
}

bool CStopwatch::Expired()
{
    return m_clock.NowMs() - m_start > m_duration;
}
