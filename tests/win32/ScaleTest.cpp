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

// The three lamps whose places Measure reads, in this order; the move test pairs each lamp before
// the move with the one after by this order.
constexpr int kLampIds[] = {ResourceIds::Console::kLampConnected, ResourceIds::Console::kLampServiceUpdated,
                            ResourceIds::Console::kLampTerminalUpdated};

// A visible static text, with its place in the dialog's client coordinates and the extent its text
// needs when drawn in the control's own font.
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

// GetWindowRect gives screen coordinates; MapWindowPoints with a null source treats the RECT as
// its two corner POINTs and maps both into the dialog's client area.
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
    // The vertical pixels per logical inch of the dialog's DC is the scale that the first test
    // compares with DADUDEZ_EXPECTED_DPI.
    seen.dpi = GetDeviceCaps(dc, LOGPIXELSY);
    seen.panels = console.PicturePlaces();
    for (const int id : kLampIds) {
        seen.lamps.push_back(PlaceIn(window, GetDlgItem(window, id)));
    }
    // Walks the dialog's direct children in Z order and keeps only visible Static controls that
    // are not bitmaps, because pictures have no text to fit.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[32] = {};
        GetClassNameW(child, className, 32);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if (std::wstring(className) != L"Static" || (style & SS_TYPEMASK) == SS_BITMAP
            || (style & WS_VISIBLE) == 0) {
            continue;
        }
        const std::wstring text = WindowTextOf(child);
        // The extent is measured with the control's font selected into the dialog's DC, and the
        // previous object is put back before the DC is released.
        const HGDIOBJ previous =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
        SIZE needed{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &needed);
        SelectObject(dc, previous);
        seen.texts.push_back({text, PlaceIn(window, child), needed});
        // A static whose ID reads as -1, or as its 16-bit form 0xFFFF, counts as a caption;
        // ExpectLaidOut wants exactly three of them.
        if (GetDlgCtrlID(child) == 0xFFFF || GetDlgCtrlID(child) == -1) {
            seen.captions.push_back(PlaceIn(window, child));
        }
    }
    ReleaseDC(window, dc);
    return seen;
}

// Touching edges still count as inside.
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

// Every lamp and caption inside the panel, and every text unclipped.
void ExpectLaidOut(const Geometry& seen, const char* when)
{
    // An ASSERT here ends only this helper; the calling test goes on.
    ASSERT_EQ(seen.panels.size(), 1u) << when;
    const RECT panel = seen.panels.front();
    ASSERT_EQ(seen.captions.size(), 3u) << when;
    // Lamps and captions share one check against the single panel.
    for (const std::vector<RECT>* group : {&seen.lamps, &seen.captions}) {
        for (const RECT& place : *group) {
            EXPECT_TRUE(Inside(place, panel))
                << Text(place) << " outside the panel " << Text(panel) << " " << when;
        }
    }
    for (const StaticText& text : seen.texts) {
        // A text that has no Win-1252 form shows as "?" in the failure message.
        const std::string name = ToWin1252(text.text).value_or("?");
        EXPECT_LE(text.needed.cx, text.place.right - text.place.left)
            << "\"" << name << "\" clipped " << when;
        EXPECT_LE(text.needed.cy, text.place.bottom - text.place.top)
            << "\"" << name << "\" clipped " << when;
    }
}

SIZE ClientSize(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    // A client rectangle always starts at (0,0), so its right and bottom edges are its width and
    // height.
    return {client.right, client.bottom};
}

TEST(DisplayScale, lampsAndCaptionsLieInsideTheirPanelAndEveryTextFits)
{
    RegisterControlClasses();
    const char* expected = std::getenv("DADUDEZ_EXPECTED_DPI");
    Geometry seen;
    // The step runs once, from the message that OnInitDialog posts, so the dialog is fully built
    // by the time Measure reads it; End(IDOK) then closes the modal run.
    SteppedDialog console(
        [&](SteppedDialog& self) {
            seen = Measure(self);
            self.End(IDOK);
        },
        ResourceIds::Console::kTemplate);
    ASSERT_EQ(console.RunModal(nullptr), IDOK);
    // With the variable unset the test expects 96; a value that is not a number gives 0 through
    // atoi and fails.
    EXPECT_EQ(seen.dpi, expected == nullptr ? 96 : std::atoi(expected)) << "the prefix's scale was not taken";
    ExpectLaidOut(seen, ("at " + std::to_string(seen.dpi) + " dpi").c_str());
}

// Moved to a screen of half again the scale (WM_DPICHANGED, with the place the system
// suggests), the console grows as one, as if made at the new scale: its fonts, its client area,
// and with them the painted panel and the lamps on it; every text still unclipped.
TEST(DisplayScale, movedToAScreenOfAnotherScaleTheWholeConsoleFollows)
{
    RegisterControlClasses();
    Geometry before;
    Geometry after;
    SIZE clientBefore{};
    SIZE clientAfter{};
    SteppedDialog console(
        [&](SteppedDialog& self) {
            HWND window = self.Window();
            before = Measure(self);
            clientBefore = ClientSize(window);
            // Integer arithmetic: 96 dpi becomes 144 and 120 becomes 180.
            const UINT dpi = static_cast<UINT>(before.dpi) * 3 / 2;
            RECT suggested{};
            GetWindowRect(window, &suggested);
            // The suggested window keeps its top-left corner and grows by half in each direction:
            // a window 400 pixels wide is suggested at 600.
            suggested.right = suggested.left + (suggested.right - suggested.left) * 3 / 2;
            suggested.bottom = suggested.top + (suggested.bottom - suggested.top) * 3 / 2;
            // SendMessageW returns only after the dialog has handled the change, so the second
            // Measure sees the result.
            SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
            after = Measure(self);
            clientAfter = ClientSize(window);
            self.End(IDOK);
        },
        ResourceIds::Console::kTemplate);
    ASSERT_EQ(console.RunModal(nullptr), IDOK);
    // The client size should have grown by about the same 3/2; the band from 1.3 to 1.7 allows for
    // rounding and for the frame, which does not scale the same way.
    const double rx = static_cast<double>(clientAfter.cx) / clientBefore.cx;
    const double ry = static_cast<double>(clientAfter.cy) / clientBefore.cy;
    EXPECT_GT(rx, 1.3);
    EXPECT_LT(rx, 1.7);
    EXPECT_GT(ry, 1.3);
    EXPECT_LT(ry, 1.7);
    // Each edge after the move must lie within 3 pixels of the edge before it, scaled by the
    // measured client ratio: a left edge of 20 with rx 1.5 must land between 27 and 33.
    const auto grew = [&](const RECT& from, const RECT& to) {
        return std::abs(to.left - from.left * rx) <= 3 && std::abs(to.top - from.top * ry) <= 3
               && std::abs(to.right - from.right * rx) <= 3 && std::abs(to.bottom - from.bottom * ry) <= 3;
    };
    ASSERT_EQ(before.panels.size(), 1u);
    ASSERT_EQ(after.panels.size(), 1u);
    EXPECT_TRUE(grew(before.panels[0], after.panels[0]))
        << Text(before.panels[0]) << " to " << Text(after.panels[0]);
    ASSERT_EQ(before.lamps.size(), after.lamps.size());
    for (std::size_t i = 0; i < before.lamps.size(); ++i) {
        EXPECT_TRUE(grew(before.lamps[i], after.lamps[i]))
            << Text(before.lamps[i]) << " to " << Text(after.lamps[i]);
    }
    // Texts are paired by their Z order and the loop stops at the shorter list; empty texts are
    // skipped.
    for (std::size_t i = 0; i < before.texts.size() && i < after.texts.size(); ++i) {
        if (!before.texts[i].text.empty()) {
            EXPECT_GT(after.texts[i].needed.cy, before.texts[i].needed.cy)
                << "the font of \"" << ToWin1252(after.texts[i].text).value_or("?") << "\" did not grow";
        }
    }
    ExpectLaidOut(after, "after the move");
}

}  // namespace
