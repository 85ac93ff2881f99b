/*
 * Drives the common progress bar through its messages; every call does nothing until a control is
 * attached.
 */
#include "win32/ProgressBar.h"

#include <commctrl.h>

int ProgressBar::Steps() const
{
    RECT area{};
    if (m_bar) {
        GetClientRect(m_bar, &area);
    }
    // The client width in pixels, or 0 when unattached.
    return static_cast<int>(area.right);
}

void ProgressBar::Show(int maximum)
{
    if (m_bar) {
        SendMessageA(m_bar, PBM_SETRANGE32, 0, maximum);
        SendMessageA(m_bar, PBM_SETPOS, 0, 0);
        ShowWindow(m_bar, SW_SHOW);
    }
}

void ProgressBar::Move(int position)
{
    if (m_bar) {
        SendMessageA(m_bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    }
}

void ProgressBar::Hide()
{
    if (m_bar) {
        ShowWindow(m_bar, SW_HIDE);
    }
}
