#pragma once

#include "terminal/ProgressSink.h"

class QProgressBar;

// The console's progress bar as the terminal operations drive it.
class ProgressBarSink final : public ProgressSink
{
public:
    explicit ProgressBarSink(QProgressBar* bar) : m_bar(bar) {}

    void Begin(int maximum) override;
    void SetPosition(int position) override;

private:
    QProgressBar* m_bar;
};
