// The list choice under Wine, driven by the messages the operator's keys and mouse make:
// the flow's lines shown in their order, a row chosen by Enter or a double click, refused by
// Escape, and "&Ok" waiting for a line. (What the lines are and their order: tests/flows.)
#include "win32/ListDialog.h"
#include "res/ResourceIds.h"
#include "WaitForWindow.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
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

using Row = std::optional<std::size_t>;

// Shows the lines, lets operate() act on the dialog from another thread once it is up, and
// returns the dialog's answer; seen gets the rows as shown.
Row Choose(const std::vector<std::string>& lines, const std::function<void(HWND dialog, HWND rows)>& operate,
           Seen& seen)
{
    ListDialog dialog(kCaption, lines);
    std::thread operatorHand([&] {
        HWND window = WaitForWindow(kCaption);
        if (!window) {
            return;
        }
        HWND rows = GetDlgItem(window, ResourceIds::List::kEntryList);
        const auto count = SendMessageA(rows, LB_GETCOUNT, 0, 0);
        for (LRESULT row = 0; row < count; ++row) {
            char text[256] = {};
            SendMessageA(rows, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
            seen.rows.emplace_back(text);
        }
        seen.okEnabledAtFirst = IsWindowEnabled(GetDlgItem(window, IDOK)) != FALSE;
        operate(window, rows);
    });
    const Row chosen = dialog.Run(nullptr);
    operatorHand.join();
    return chosen;
}

const std::vector<std::string> kLines = {"Zazie en concert", "Arlequin", "\xc9t\xe9 indien"};

TEST(ListDialog, theLinesShowInTheirOrderAndEnterChoosesTheSelectedRow)
{
    Seen seen;
    LRESULT selected = LB_ERR;
    const Row chosen = Choose(
        kLines,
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
    EXPECT_EQ(seen.rows, kLines);
    ASSERT_NE(selected, LB_ERR);
    EXPECT_EQ(chosen, Row(static_cast<std::size_t>(selected)));
}

TEST(ListDialog, doubleClickOnALineChoosesIt)
{
    Seen seen;
    const Row chosen = Choose(
        kLines,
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
    EXPECT_EQ(chosen, Row(0));
}

TEST(ListDialog, enterWithNoLineChosenWaitsAndEscapeGivesUp)
{
    Seen seen;
    bool stillOpen = false;
    const Row chosen = Choose(
        kLines,
        [&](HWND dialog, HWND rows) {
            Key(rows, VK_RETURN);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            stillOpen = IsWindow(dialog) && IsWindowVisible(dialog);
            Key(rows, VK_ESCAPE);
        },
        seen);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(chosen, std::nullopt);
}

}  // namespace
