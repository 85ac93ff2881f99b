// The list choice under Wine, driven by the messages the operator's keys and mouse make:
// the entries sorted, shown as the mode says, chosen whole by Enter or a double click,
// refused by Escape, and "&Ok" waiting for a line.
#include "win32/ListDialog.h"
#include "win32/ResourceIds.h"
#include "WaitForWindow.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kCaption = "Choisissez une manifestation";

struct Seen
{
    std::vector<std::string> rows;
    bool okEnabledAtFirst = true;
};

void Key(HWND target, WPARAM key)
{
    PostMessageA(target, WM_KEYDOWN, key, 0);
    PostMessageA(target, WM_KEYUP, key, 0xC0000000);
}

// Shows the list, lets operate() act on it from another thread once it is up, and returns
// the dialog's answer; seen gets the rows as shown.
std::string Choose(const std::vector<std::string>& lines, DisplayMode mode,
                   const std::function<void(HWND dialog, HWND rows)>& operate, Seen& seen)
{
    CFileStringList entries;
    for (const std::string& line : lines) {
        entries.Append(line);
    }
    ListDialog dialog(kCaption, entries, mode);
    std::thread operatorHand([&] {
        HWND window = WaitForWindow(kCaption);
        if (!window) {
            return;
        }
        HWND rows = GetDlgItem(window, ResourceIds::kListBox);
        const auto count = SendMessageA(rows, LB_GETCOUNT, 0, 0);
        for (LRESULT row = 0; row < count; ++row) {
            char text[256] = {};
            SendMessageA(rows, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
            seen.rows.emplace_back(text);
        }
        seen.okEnabledAtFirst = IsWindowEnabled(GetDlgItem(window, IDOK)) != FALSE;
        operate(window, rows);
    });
    const std::string chosen = dialog.Run(nullptr);
    operatorHand.join();
    return chosen;
}

const std::vector<std::string> kEvents = {"Zazie en concert;31", "Arlequin;7", "\xc9t\xe9 indien;12"};

TEST(ListDialog, entriesAreSortedAndEnterChoosesTheSelectedOneWhole)
{
    Seen seen;
    LRESULT selected = LB_ERR;
    const std::string chosen = Choose(
        kEvents, ModeEvent,
        [&](HWND, HWND rows) {
            Key(rows, VK_DOWN);
            Key(rows, VK_DOWN);
            // Until both keys have moved the selection: a loaded machine may take its time.
            for (int tries = 0; tries < 3000 && selected != 1; ++tries) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                selected = SendMessageA(rows, LB_GETCURSEL, 0, 0);
            }
            Key(rows, VK_RETURN);
        },
        seen);
    EXPECT_FALSE(seen.okEnabledAtFirst);
    EXPECT_EQ(seen.rows, (std::vector<std::string>{"Arlequin", "Zazie en concert", "\xc9t\xe9 indien"}));
    ASSERT_NE(selected, LB_ERR);
    const std::vector<std::string> sorted = {"Arlequin;7", "Zazie en concert;31", "\xc9t\xe9 indien;12"};
    EXPECT_EQ(chosen, sorted[static_cast<std::size_t>(selected)]);
}

TEST(ListDialog, rawModeShowsTheEntryAsItStands)
{
    Seen seen;
    Choose(
        {"b;2", "a;1"}, ModeRaw, [](HWND dialog, HWND) { Key(dialog, VK_ESCAPE); }, seen);
    EXPECT_EQ(seen.rows, (std::vector<std::string>{"a;1", "b;2"}));
}

TEST(ListDialog, doubleClickOnALineChoosesIt)
{
    Seen seen;
    const std::string chosen = Choose(
        kEvents, ModeEvent,
        [](HWND, HWND rows) {
            RECT first{};
            SendMessageA(rows, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
            const LPARAM at = MAKELPARAM(first.left + 5, first.top + 2);
            PostMessageA(rows, WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageA(rows, WM_LBUTTONUP, 0, at);
            PostMessageA(rows, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
            PostMessageA(rows, WM_LBUTTONUP, 0, at);
        },
        seen);
    EXPECT_EQ(chosen, "Arlequin;7");
}

TEST(ListDialog, enterWithNoLineChosenWaitsAndEscapeGivesUp)
{
    Seen seen;
    bool stillOpen = false;
    const std::string chosen = Choose(
        kEvents, ModeEvent,
        [&](HWND dialog, HWND rows) {
            Key(rows, VK_RETURN);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            stillOpen = IsWindow(dialog) && IsWindowVisible(dialog);
            Key(rows, VK_ESCAPE);
        },
        seen);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(chosen, "");
}

}  // namespace
