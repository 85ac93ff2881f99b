#include "console/ProgressBarSink.h"

#include <QProgressBar>

#include <algorithm>

void ProgressBarSink::Begin(int maximum)
{
    // A range of 0 to 0 would make Qt's bar a busy indicator; an empty transfer shows an
    // empty bar instead.
    m_bar->setRange(0, std::max(maximum, 1));
    m_bar->setValue(0);
    m_bar->show();
}

void ProgressBarSink::SetPosition(int position)
{
    m_bar->setValue(position);
}
