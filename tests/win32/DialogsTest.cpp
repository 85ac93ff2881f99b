// The painted dialogs on a real display under Wine: the busy dialog's worker and the keys it
// refuses, the stack that moves as one, and picture buttons whose key colour never shows.
#include "win32/BusyDialog.h"
#include "win32/PaintedDialog.h"
#include "win32/PictureButton.h"
#include "win32/Pump.h"
#include "res/ResourceIds.h"
#include "SteppedDialog.h"
#include "WaitForWindow.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kBusyCaption = "T\xe9l\xe9"
                                 "chargement en cours  ...";

class Dialogs : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterControlClasses(); }
};

TEST_F(Dialogs, busyDialogReturnsWhatTheWorkReturned)
{
    // An answer at once and a body of several lines, both handed back byte for byte.
    for (const std::string& answer : {std::string("<CONNEXION ERROR>"),
                                      std::string("Concert;12\r\nTh\xe9\xe2tre;7\r\n\r\n"), std::string()}) {
        BusyDialog busy;
        EXPECT_EQ(busy.Run(nullptr, [answer] { return answer; }), answer);
        EXPECT_EQ(FindWindowA(nullptr, kBusyCaption), nullptr);
    }
}

// As in the Linux edition: the dialog opens on the third picture of its animation, and work
// that throws is the unexpected error, not the end of the program.
TEST_F(Dialogs, busyDialogOpensOnItsThirdPictureAndAThrowingWorkIsTheUnexpectedError)
{
    BusyDialog busy;
    EXPECT_EQ(busy.Run(nullptr, []() -> std::string { throw std::runtime_error("cut"); }), "<ERROR WEB>");
    EXPECT_EQ(busy.OpeningPicture(), 187);
}

TEST_F(Dialogs, busyDialogRefusesEnterEscapeCloseAndClicksWhileTheWorkRuns)
{
    std::atomic<bool> stillOpen{false};
    BusyDialog busy;
    const std::string result = busy.Run(nullptr, [&] {
        HWND window = WaitForWindow(kBusyCaption);
        if (!window) {
            return std::string("no window");
        }
        // The keys go through the dialog's own modal loop, as the operator's would.
        PostMessageA(window, WM_KEYDOWN, VK_RETURN, 0);
        PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessageA(window, WM_CLOSE, 0, 0);
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(ResourceIds::Busy::kAnimation, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, ResourceIds::Busy::kAnimation)));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        stillOpen = IsWindow(window) && IsWindowVisible(window);
        return std::string("done");
    });
    EXPECT_EQ(result, "done");
    EXPECT_TRUE(stillOpen);
}

// The login template, whose "&Valider" runs slow work quietly, as the login check does; the
// work presses "&Valider" again meanwhile with the keyboard and the mouse.
class QuietWorkDialog : public PaintedDialog
{
public:
    QuietWorkDialog()
        : PaintedDialog(ResourceIds::Login::kTemplate)
    { }
    int runs = 0;

private:
    static constexpr UINT kPress = WM_APP + 1;
    static constexpr UINT kEnd = WM_APP + 2;

    void OnInitDialog() override { PostMessageA(Window(), kPress, 0, 0); }
    void OnCommand(int controlId, int notification) override
    {
        if (controlId != ResourceIds::Login::kValiderButton || notification != BN_CLICKED) {
            PaintedDialog::OnCommand(controlId, notification);
            return;
        }
        ++runs;
        HWND valider = GetDlgItem(Window(), ResourceIds::Login::kValiderButton);
        RunQuiet(Window(), [this, valider] {
            for (const WPARAM key : {WPARAM{VK_SPACE}, WPARAM{VK_RETURN}}) {
                PostMessageA(valider, WM_KEYDOWN, key, 0);
                PostMessageA(valider, WM_CHAR, key == VK_RETURN ? '\r' : ' ', 0);
                PostMessageA(valider, WM_KEYUP, key, 0xC0000001);
            }
            PostMessageA(valider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            PostMessageA(valider, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // Pressed again as the work ends: still during the check.
            PostMessageA(valider, WM_KEYDOWN, VK_SPACE, 0);
            PostMessageA(valider, WM_KEYUP, VK_SPACE, 0xC0000001);
            return std::string();
        });
        PostMessageA(Window(), kEnd, 0, 0);
    }
    bool OnMessage(UINT message, WPARAM, LPARAM, INT_PTR& result) override
    {
        if (message == kPress) {
            HWND valider = GetDlgItem(Window(), ResourceIds::Login::kValiderButton);
            EnableWindow(valider, TRUE);
            SetFocus(valider);
            PostMessageA(valider, WM_KEYDOWN, VK_SPACE, 0);
            PostMessageA(valider, WM_KEYUP, VK_SPACE, 0xC0000001);
        } else if (message == kEnd) {
            End(IDOK);
        } else {
            return false;
        }
        result = 0;
        return true;
    }
};

TEST_F(Dialogs, keysAndClicksOnTheButtonWhileItsWorkRunsQuietlyStartNoSecondRun_StricterThanProtocol)
{
    QuietWorkDialog dialog;
    ASSERT_EQ(dialog.RunModal(nullptr), IDOK);
    EXPECT_EQ(dialog.runs, 1);
}

TEST_F(Dialogs, draggingTheTopDialogMovesTheWholeStack)
{
    std::vector<RECT> places;
    SteppedDialog top([&](SteppedDialog& self) {
        RECT dragged{};
        GetWindowRect(self.Window(), &dragged);
        OffsetRect(&dragged, 37 - dragged.left, 41 - dragged.top);
        SendMessageA(self.Window(), WM_MOVING, WMSZ_TOPLEFT, reinterpret_cast<LPARAM>(&dragged));
        SetWindowPos(self.Window(), nullptr, dragged.left, dragged.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        for (HWND window = self.Window(); window; window = GetWindow(window, GW_OWNER)) {
            RECT place{};
            GetWindowRect(window, &place);
            places.push_back(place);
        }
        self.End(IDOK);
    });
    SteppedDialog middle([&](SteppedDialog& self) {
        top.RunModal(self.Window());
        self.End(IDOK);
    });
    SteppedDialog bottom([&](SteppedDialog& self) {
        middle.RunModal(self.Window());
        self.End(IDOK);
    });
    ASSERT_EQ(bottom.RunModal(nullptr), IDOK);
    ASSERT_EQ(places.size(), 3u);
    for (const RECT& place : places) {
        EXPECT_EQ(place.left, 37);
        EXPECT_EQ(place.top, 41);
    }
}

// The stack moved away from the screen's centre: the next dialog opens over its owner.
TEST_F(Dialogs, aDialogOpensCentredOnItsOwnerWhereverTheOwnerStands)
{
    RECT ownerPlace{};
    RECT place{};
    SteppedDialog top([&](SteppedDialog& self) {
        GetWindowRect(self.Window(), &place);
        self.End(IDOK);
    });
    SteppedDialog owner([&](SteppedDialog& self) {
        SetWindowPos(self.Window(), nullptr, 37, 41, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        GetWindowRect(self.Window(), &ownerPlace);
        top.RunModal(self.Window());
        self.End(IDOK);
    });
    ASSERT_EQ(owner.RunModal(nullptr), IDOK);
    // Both templates are of one size: centred on the owner is right over it.
    EXPECT_EQ(place.left, ownerPlace.left);
    EXPECT_EQ(place.top, ownerPlace.top);
}

TEST_F(Dialogs, backgroundFillsTheClientAreaAndPictureButtonsShowNoKeyColour)
{
    PictureButton ok(IDOK);
    ok.Load(ResourceIds::List::kOkButtonPictures);
    int keyPixels = -1;
    int buttonPixels = 0;
    float scaleX = 0.0F;
    SteppedDialog dialog([&](SteppedDialog& self) {
        // A modal dialog shows itself only once its queue is empty; this step comes first.
        ShowWindow(self.Window(), SW_SHOW);
        RedrawWindow(self.Window(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        scaleX = self.Scale().first;
        RECT area{};
        GetWindowRect(ok.Window(), &area);
        HDC screen = GetDC(nullptr);
        keyPixels = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                ++buttonPixels;
                keyPixels += GetPixel(screen, x, y) == RGB(255, 0, 255);
            }
        }
        ReleaseDC(nullptr, screen);
        self.End(IDOK);
    });
    dialog.Adopt(ok);
    ASSERT_EQ(dialog.RunModal(nullptr), IDOK);
    EXPECT_GT(scaleX, 0.9F);
    EXPECT_GT(buttonPixels, 0);
    EXPECT_EQ(keyPixels, 0);
}

}  // namespace
