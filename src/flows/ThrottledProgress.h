#pragma once

#include "terminal/ProgressSink.h"

// A progress bar as a front-end draws it.
class ProgressBarView
{
public:
    virtual ~ProgressBarView() = default;
    // How many steps the bar can show (its width in pixels, say).
    virtual int Steps() const = 0;
    // Range 0 to maximum, position 0, shown.
    virtual void Show(int maximum) = 0;
    virtual void Move(int position) = 0;
    virtual void Hide() = 0;
};

// The console's progress as the terminal operations drive it. A transfer moves it once a
// line, far more often than a bar can show a change: the bar is told only when what it
// draws changes (one of its steps, at least a hundredth), and always of the last position.
// It is shown and hidden through here alone.
class ThrottledProgress final : public ProgressSink
{
public:
    explicit ThrottledProgress(ProgressBarView& bar)
        : m_bar(bar)
    { }

    void Begin(int maximum) override;
    void SetPosition(int position) override;
    void Hide() { m_bar.Hide(); }

private:
    int Drawn(int position) const;

    ProgressBarView& m_bar;
    int m_maximum = 1;
    int m_drawn = 0;
};
