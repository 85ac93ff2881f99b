// The console at the display scale the run was given (DADUDEZ_EXPECTED_DPI, set in the Wine
// prefix by wine-run-x): the lamp panel is painted at the dialog's scale, so every lamp and its
// caption lie inside it, and every static text fits its control.
#include "win32/PaintedDialog.h"
#include "win32/ResourceIds.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kLampIds[] = {1044, 1045, 1046};

struct StaticText
{
    std::string text;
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

class MeasuredConsole : public PaintedDialog
{
public:
    MeasuredConsole()
        : PaintedDialog(ResourceIds::kConsoleTemplate)
    { }
    Geometry seen;

private:
    static constexpr UINT kMeasure = WM_APP + 1;

    void OnInitDialog() override { PostMessageA(Window(), kMeasure, 0, 0); }
    bool OnMessage(UINT message, WPARAM, LPARAM, INT_PTR& result) override
    {
        if (message != kMeasure) {
            return false;
        }
        HDC dc = GetDC(Window());
        seen.dpi = GetDeviceCaps(dc, LOGPIXELSY);
        seen.panels = PicturePlaces();
        for (const int id : kLampIds) {
            seen.lamps.push_back(PlaceIn(Window(), GetDlgItem(Window(), id)));
        }
        for (HWND child = GetWindow(Window(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            char className[32] = {};
            GetClassNameA(child, className, sizeof className);
            const LONG style = GetWindowLongA(child, GWL_STYLE);
            if (std::string(className) != "Static" || (style & SS_TYPEMASK) == SS_BITMAP
                || (style & WS_VISIBLE) == 0) {
                continue;
            }
            char text[128] = {};
            GetWindowTextA(child, text, sizeof text);
            const HGDIOBJ previous =
                SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(child, WM_GETFONT, 0, 0)));
            SIZE needed{};
            GetTextExtentPoint32A(dc, text, static_cast<int>(std::string(text).size()), &needed);
            SelectObject(dc, previous);
            seen.texts.push_back({text, PlaceIn(Window(), child), needed});
            if (GetDlgCtrlID(child) == 0xFFFF || GetDlgCtrlID(child) == -1) {
                seen.captions.push_back(PlaceIn(Window(), child));
            }
        }
        ReleaseDC(Window(), dc);
        End(IDOK);
        result = 0;
        return true;
    }
};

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
    MeasuredConsole console;
    ASSERT_EQ(console.RunModal(nullptr), IDOK);
    const Geometry& seen = console.seen;
    EXPECT_EQ(seen.dpi, expected == nullptr ? 96 : std::atoi(expected)) << "the prefix's scale was not taken";
    ASSERT_EQ(seen.panels.size(), 1u);
    const RECT panel = seen.panels.front();
    ASSERT_EQ(seen.captions.size(), 3u);
    for (const std::vector<RECT>* group : {&seen.lamps, &seen.captions}) {
        for (const RECT& place : *group) {
            EXPECT_TRUE(Inside(place, panel)) << Text(place) << " outside the panel " << Text(panel) << " at "
                                              << seen.dpi << " dpi";
        }
    }
    for (const StaticText& text : seen.texts) {
        EXPECT_LE(text.needed.cx, text.place.right - text.place.left) << "\"" << text.text << "\" clipped";
        EXPECT_LE(text.needed.cy, text.place.bottom - text.place.top) << "\"" << text.text << "\" clipped";
    }
}

}  // namespace
