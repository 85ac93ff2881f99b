#pragma once

#include "flows/ThrottledProgress.h"

#include <windows.h>

// The console's progress bar control as ThrottledProgress draws it; nothing until it is
// attached to the control.
class ProgressBar final : public ProgressBarView
{
public:
    void Attach(HWND bar) { m_bar = bar; }

    int Steps() const override;
    void Show(int maximum) override;
    void Move(int position) override;
    void Hide() override;

private:
    HWND m_bar = nullptr;
};
