// The console's window under Wine: its status message blinks on the timer the Linux
// edition's dialog is given, until the flow hides it.
#include "res/ResourceIds.h"
#include "terminal/SteadyClock.h"
#include "win32/ConsoleDialog.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// What the console's thread saw while it ran; its hooks and timers reach it through here.
struct Watch
{
    ConsoleDialog* console = nullptr;
    HWND window = nullptr;
    std::vector<WPARAM> timers;
    std::vector<bool> statusShown;
    int ticks = 0;
};

Watch watch;

LRESULT CALLBACK SeeTimers(int code, WPARAM removed, LPARAM message)
{
    const auto* seen = reinterpret_cast<const MSG*>(message);
    if (code == HC_ACTION && removed == PM_REMOVE && seen->message == WM_TIMER && seen->hwnd != nullptr
        && seen->hwnd == watch.window) {
        watch.timers.push_back(seen->wParam);
    }
    return CallNextHookEx(nullptr, code, removed, message);
}

// Every 100 ms on the console's thread: show the status once the window is up, note whether
// it shows, and after a second and a half hide it and close the console.
void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD)
{
    if (!watch.window) {
        watch.window = FindWindowA(nullptr, "morvanel");
        if (watch.window) {
            watch.console->ShowStatus("Connexion en cours ...");
        }
        return;
    }
    HWND status = GetDlgItem(watch.window, ResourceIds::Console::kStatusText);
    watch.statusShown.push_back(IsWindowVisible(status) != FALSE);
    if (++watch.ticks == 15) {
        watch.console->HideStatus();
        watch.statusShown.push_back(IsWindowVisible(status) != FALSE);
        PostMessageA(watch.window, WM_CLOSE, 0, 0);
    }
}

TEST(ConsoleDialog, statusMessageBlinksOnTimer40002UntilHidden)
{
    RegisterControlClasses();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("dadudez-console-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder);
    ConsoleSession session;
    session.folder = folder.string() + "\\";
    ConsoleDialog console(session, SteadyClock::Instance());
    watch.console = &console;
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, SeeTimers, nullptr, GetCurrentThreadId());
    const UINT_PTR stepper = SetTimer(nullptr, 0, 100, Step);
    console.Run(nullptr);
    KillTimer(nullptr, stepper);
    UnhookWindowsHookEx(hook);
    std::filesystem::remove_all(folder);

    ASSERT_NE(watch.window, nullptr) << "the console never showed";
    EXPECT_NE(std::find(watch.timers.begin(), watch.timers.end(), WPARAM{40002}), watch.timers.end());
    int changes = 0;
    for (std::size_t i = 1; i + 1 < watch.statusShown.size(); ++i) {
        changes += watch.statusShown[i] != watch.statusShown[i - 1] ? 1 : 0;
    }
    EXPECT_GE(changes, 2) << "the status neither went out nor came back";
    EXPECT_FALSE(watch.statusShown.back()) << "hidden by the flow, it stays hidden";
}

}  // namespace
