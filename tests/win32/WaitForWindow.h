#pragma once

#include <windows.h>

#include <chrono>
#include <thread>

// The top-level window with this caption, once it exists; nullptr after thirty seconds (a
// loaded machine under Wine has taken seconds to show a dialog).
inline HWND WaitForWindow(const char* caption)
{
    for (int tries = 0; tries < 3000; ++tries) {
        if (HWND window = FindWindowA(nullptr, caption)) {
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return nullptr;
}
