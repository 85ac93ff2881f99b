#pragma once

#include "terminal/ProgressSink.h"

class QProgressBar;

// The console's progress bar as the terminal operations drive it. A transfer moves it once
// a line, far more often than it can show a change: the bar is told only when what it
// draws changes (a pixel of its fill or a percent of its text), and at the end.
class ProgressBarSink final : public ProgressSink
{
public:
    explicit ProgressBarSink(QProgressBar* bar)
        : m_bar(bar)
    { }

    void Begin(int maximum) override;
    void SetPosition(int position) override;

private:
    int Drawn(int position) const;

    QProgressBar* m_bar;
    int m_maximum = 1;
    int m_drawn = 0;
};
