#include "win32/Pump.h"

#include "flows/GuardedWork.h"

#include <thread>
#include <utility>

namespace {

// Only the window's thread touches them.
int keyShield = 0;
HWND quietWindow = nullptr;

bool IsKey(UINT message)
{
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

bool IsClick(UINT message)
{
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
           || (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

// A disabled dialog still lets keys reach the control that holds the focus, and Wine lets
// clicks reach its controls too: while work runs behind a window, neither may start it again.
bool IsInputForQuietWindow(const MSG& message)
{
    return quietWindow && (IsKey(message.message) || IsClick(message.message))
           && (message.hwnd == quietWindow || IsChild(quietWindow, message.hwnd));
}

}  // namespace

void RaiseKeyShield()
{
    ++keyShield;
}

void LowerKeyShield()
{
    if (keyShield > 0) {
        --keyShield;
    }
}

void PumpPending()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Left for the loop that owns it.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if ((keyShield > 0 && IsKey(message.message)) || IsInputForQuietWindow(message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void WaitForMessagesOrPort(WaitHandle handle, uint32_t ms)
{
    HANDLE port = reinterpret_cast<HANDLE>(handle);
    const DWORD count = handle == kNoWaitHandle ? 0 : 1;
    // MWMO_INPUTAVAILABLE: a message that the port's own wait already saw, and left in the
    // queue, ends this wait too instead of lying there until the time is up.
    MsgWaitForMultipleObjectsEx(count, count == 0 ? nullptr : &port, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    PumpPending();
}

std::string RunQuiet(HWND window, std::function<std::string()> work)
{
    HANDLE finished = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::string result;
    std::thread worker([&] {
        result = GuardedWork(work);
        SetEvent(finished);
    });
    const bool wasEnabled = window && !EnableWindow(window, FALSE);
    const HWND outerQuietWindow = std::exchange(quietWindow, window);
    while (MsgWaitForMultipleObjects(1, &finished, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        PumpPending();
    }
    worker.join();
    CloseHandle(finished);
    // What the operator pressed meanwhile is dropped, not kept for after.
    PumpPending();
    quietWindow = outerQuietWindow;
    if (wasEnabled) {
        EnableWindow(window, TRUE);
    }
    return result;
}
