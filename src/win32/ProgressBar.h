#pragma once

#include "terminal/ProgressSink.h"

#include <windows.h>

// The console's progress bar (control 1065) as the terminal operations drive it; the bar
// is told only when what it draws changes, and at the end.
class ProgressBar final : public ProgressSink
{
public:
    void Attach(HWND bar) { m_bar = bar; }
    void Begin(int maximum) override;
    void SetPosition(int position) override;

private:
    int Drawn(int position) const;

    HWND m_bar = nullptr;
    int m_maximum = 1;
    int m_drawn = 0;
};
