#pragma once

// The console's progress bar as the terminal operations drive it.
class ProgressSink
{
public:
    virtual ~ProgressSink() = default;
    // Range 0 to maximum, position 0, shown.
    virtual void Begin(int maximum) = 0;
    virtual void SetPosition(int position) = 0;
};
