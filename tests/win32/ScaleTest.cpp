// The console at the display scale the run was given (DADUDEZ_EXPECTED_DPI, set in the Wine
// prefix by wine-run-x): the lamp panel is painted at the dialog's scale, so every lamp and its
// caption lie inside it, and every static text fits its control.
#include "win32/PaintedDialog.h"
#include "res/ResourceIds.h"
#include "win32/WindowText.h"
#include "SteppedDialog.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kLampIds[] = {ResourceIds::Console::kLampConnected, ResourceIds::Console::kLampServiceUpdated,
                            ResourceIds::Console::kLampTerminalUpdated};

struct StaticText
{
    std::wstring text;
    RECT place;
    SIZE needed;
};

// What the test reads off the console once it is up.
struct Geometry
{
    int dpi = 0;
    std::vector<RECT> panels;
    std::vector<RECT> lamps;
    std::vector<RECT> captions;
    std::vector<StaticText> texts;
};

RECT PlaceIn(HWND dialog, HWND control)
{
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// The console's geometry, read once it is up.
Geometry Measure(SteppedDialog& console)
{
    Geometry seen;
    HWND window = console.Window();
    HDC dc = GetDC(window);
    seen.dpi = GetDeviceCaps(dc, LOGPIXELSY);
    seen.panels = console.PicturePlaces();
    for (const int id : kLampIds) {
        seen.lamps.push_back(PlaceIn(window, GetDlgItem(window, id)));
    }
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[32] = {};
        GetClassNameW(child, className, 32);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if (std::wstring(className) != L"Static" || (style & SS_TYPEMASK) == SS_BITMAP
            || (style & WS_VISIBLE) == 0) {
            continue;
        }
        const std::wstring text = WindowTextOf(child);
        const HGDIOBJ previous =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
        SIZE needed{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &needed);
        SelectObject(dc, previous);
        seen.texts.push_back({text, PlaceIn(window, child), needed});
        if (GetDlgCtrlID(child) == 0xFFFF || GetDlgCtrlID(child) == -1) {
            seen.captions.push_back(PlaceIn(window, child));
        }
    }
    ReleaseDC(window, dc);
    return seen;
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
           && inner.bottom <= outer.bottom;
}

std::string Text(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ","
           + std::to_string(r.bottom) + ")";
}

TEST(DisplayScale, lampsAndCaptionsLieInsideTheirPanelAndEveryTextFits)
{
    RegisterControlClasses();
    const char* expected = std::getenv("DADUDEZ_EXPECTED_DPI");
    Geometry seen;
    SteppedDialog console(
        [&](SteppedDialog& self) {
            seen = Measure(self);
            self.End(IDOK);
        },
        ResourceIds::Console::kTemplate);
    ASSERT_EQ(console.RunModal(nullptr), IDOK);
    EXPECT_EQ(seen.dpi, expected == nullptr ? 96 : std::atoi(expected)) << "the prefix's scale was not taken";
    ASSERT_EQ(seen.panels.size(), 1u);
    const RECT panel = seen.panels.front();
    ASSERT_EQ(seen.captions.size(), 3u);
    for (const std::vector<RECT>* group : {&seen.lamps, &seen.captions}) {
        for (const RECT& place : *group) {
            EXPECT_TRUE(Inside(place, panel))
                << Text(place) << " outside the panel " << Text(panel) << " at " << seen.dpi << " dpi";
        }
    }
    for (const StaticText& text : seen.texts) {
        const std::string name = ToWin1252(text.text).value_or("?");
        EXPECT_LE(text.needed.cx, text.place.right - text.place.left) << "\"" << name << "\" clipped";
        EXPECT_LE(text.needed.cy, text.place.bottom - text.place.top) << "\"" << name << "\" clipped";
    }
}

}  // namespace
