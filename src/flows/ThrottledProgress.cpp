#include "flows/ThrottledProgress.h"

#include <algorithm>
#include <cstdint>

void ThrottledProgress::Begin(int maximum)
{
    // A range of 0 to 0 would be a busy indicator on some bars: an empty transfer shows an
    // empty bar instead.
    m_maximum = std::max(maximum, 1);
    m_drawn = 0;
    m_bar.Show(m_maximum);
}

int ThrottledProgress::Drawn(int position) const
{
    const int steps = std::max(m_bar.Steps(), 100);
    return static_cast<int>(static_cast<int64_t>(position) * steps / m_maximum);
}

void ThrottledProgress::SetPosition(int position)
{
    const int drawn = Drawn(position);
    if (drawn == m_drawn && position != m_maximum) {
        return;
    }
    m_drawn = drawn;
    m_bar.Move(position);
}
