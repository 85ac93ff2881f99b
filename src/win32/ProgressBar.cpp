#include "win32/ProgressBar.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>

void ProgressBar::Begin(int maximum)
{
    m_maximum = std::max(maximum, 1);
    m_drawn = 0;
    if (m_bar) {
        SendMessageA(m_bar, PBM_SETRANGE32, 0, m_maximum);
        SendMessageA(m_bar, PBM_SETPOS, 0, 0);
        ShowWindow(m_bar, SW_SHOW);
    }
}

int ProgressBar::Drawn(int position) const
{
    RECT area{};
    if (m_bar) {
        GetClientRect(m_bar, &area);
    }
    const int steps = std::max(static_cast<int>(area.right), 100);
    return static_cast<int>(static_cast<int64_t>(position) * steps / m_maximum);
}

void ProgressBar::SetPosition(int position)
{
    const int drawn = Drawn(position);
    if (!m_bar || (drawn == m_drawn && position != m_maximum)) {
        return;
    }
    m_drawn = drawn;
    SendMessageA(m_bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}
