#include "qt/ProgressBarSink.h"

#include <QProgressBar>

#include <algorithm>
#include <cstdint>

void ProgressBarSink::Begin(int maximum)
{
    // A range of 0 to 0 would make Qt's bar a busy indicator; an empty transfer shows an
    // empty bar instead.
    m_maximum = std::max(maximum, 1);
    m_bar->setRange(0, m_maximum);
    m_bar->setValue(0);
    m_drawn = Drawn(0);
    m_bar->show();
}

int ProgressBarSink::Drawn(int position) const
{
    const int steps = std::max(m_bar->width(), 100);
    return static_cast<int>(static_cast<int64_t>(position) * steps / m_maximum);
}

void ProgressBarSink::SetPosition(int position)
{
    const int drawn = Drawn(position);
    if (drawn == m_drawn && position != m_maximum) {
        return;
    }
    m_drawn = drawn;
    m_bar->setValue(position);
}
