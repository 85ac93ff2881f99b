#include "win32/ProgressBar.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>

void ProgressBar::Begin(int maximum)
{
    maximum_ = std::max(maximum, 1);
    drawn_ = 0;
    if (bar_) {
        SendMessageA(bar_, PBM_SETRANGE32, 0, maximum_);
        SendMessageA(bar_, PBM_SETPOS, 0, 0);
        ShowWindow(bar_, SW_SHOW);
    }
}

int ProgressBar::Drawn(int position) const
{
    RECT area{};
    if (bar_) {
        GetClientRect(bar_, &area);
    }
    const int steps = std::max(static_cast<int>(area.right), 100);
    return static_cast<int>(static_cast<int64_t>(position) * steps / maximum_);
}

void ProgressBar::SetPosition(int position)
{
    const int drawn = Drawn(position);
    if (!bar_ || (drawn == drawn_ && position != maximum_)) {
        return;
    }
    drawn_ = drawn;
    SendMessageA(bar_, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}
