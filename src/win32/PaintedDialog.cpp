/*
 * Base for the program's modal dialogs. It stretches a background bitmap over the client area,
 * paints the template's bitmap statics onto it at the same scale, and routes owner drawing to
 * adopted controls by id. Procedure ties the window to its object through DWLP_USER at
 * WM_INITDIALOG, and Handle dispatches each message, leaving subclasses the OnInitDialog,
 * OnCommand, OnOK, OnCancel and OnMessage hooks. It rescales its own fonts and controls on a DPI
 * change, opens centred on its owner and drags its owners along when moved.
 */
#include "win32/PaintedDialog.h"

#include "res/ResourceIds.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

namespace {

HINSTANCE Module()
{
    return GetModuleHandleA(nullptr);
}

// The scale the window is shown at. GetDpiForWindow and SetDialogDpiChangeBehavior came with
// Windows 10: looked up, so that the program still starts on an older Windows.
UINT DpiOf(HWND window)
{
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    // Looked up once per process; a null pointer means the function is absent, and the device
    // context is asked instead.
    static const auto getDpi = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
    if (getDpi) {
        if (const UINT dpi = getDpi(window)) {
            return dpi;
        }
    }
    HDC dc = GetDC(window);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(window, dc);
    // A failing device-context query falls back to 96, the 100 % scale.
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

// The dialog rescales itself when it moves to a screen of another scale: the system's own
// rescaling of a dialog would leave the fonts the program made and the painted pictures
// behind, and Wine has none.
void TakeOverDpiChanges(HWND window)
{
    using SetBehaviourFunction =
        BOOL(WINAPI*)(HWND, DIALOG_DPI_CHANGE_BEHAVIORS, DIALOG_DPI_CHANGE_BEHAVIORS);
    static const auto setBehaviour = reinterpret_cast<SetBehaviourFunction>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("user32.dll"), "SetDialogDpiChangeBehavior")));
    if (setBehaviour) {
        // With every automatic behaviour disabled, WM_DPICHANGED reaches Handle, and Rescale does
        // the work.
        setBehaviour(window, DDC_DISABLE_ALL, DDC_DISABLE_ALL);
    }
}

// A font's dialog base units: its average letter width and its height, which dialog units
// are counted in.
SIZE BaseUnits(HFONT font)
{
    HDC dc = GetDC(nullptr);
    const HGDIOBJ previous =
        SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE letters{};
    const wchar_t* alphabet = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32W(dc, alphabet, 52, &letters);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    // Halving and rounding the 52 letters' width gives the average: a width of 312 gives (312 / 26
    // + 1) / 2 = 6. Both values are kept at least 1, since Rescale divides by them.
    return {std::max<LONG>((letters.cx / 26 + 1) / 2, 1), std::max<LONG>(metrics.tmHeight, 1)};
}

HICON LoadIconAt(int side)
{
    return static_cast<HICON>(
        LoadImageA(Module(), MAKEINTRESOURCEA(ResourceIds::kIcon), IMAGE_ICON, side, side, 0));
}

}  // namespace

// A failed background load leaves m_background null and m_pictureSize zero, which Scale and
// PaintBackground treat as no picture.
PaintedDialog::PaintedDialog(int templateId)
    : m_templateId(templateId)
    , m_background(static_cast<HBITMAP>(LoadImageA(Module(), MAKEINTRESOURCEA(ResourceIds::kBackground),
                                                   IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)))
    , m_icon(LoadIconAt(GetSystemMetrics(SM_CXICON)))
    , m_smallIcon(LoadIconAt(GetSystemMetrics(SM_CXSMICON)))
{
    BITMAP info{};
    if (m_background && GetObjectA(m_background, sizeof info, &info)) {
        m_pictureSize = {info.bmWidth, info.bmHeight};
    }
}

PaintedDialog::~PaintedDialog()
{
    // m_ground exists only once GroundFor has run.
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(m_background), static_cast<HGDIOBJ>(m_ground)}) {
        if (object) {
            DeleteObject(object);
        }
    }
    for (HICON icon : {m_icon, m_smallIcon}) {
        if (icon) {
            DestroyIcon(icon);
        }
    }
    for (HFONT font : m_scaledFonts) {
        DeleteObject(font);
    }
}

INT_PTR PaintedDialog::RunModal(HWND owner)
{
    // A Unicode dialog: its texts, and the keys typed into it, never pass through the system's
    // code page, which may lack the program's accents (see WindowText.h).
    return DialogBoxParamW(Module(), MAKEINTRESOURCEW(m_templateId), owner, Procedure,
                           reinterpret_cast<LPARAM>(this));
}

void PaintedDialog::Adopt(DrawnControl& control)
{
    // One control per id: adopting a second control with the same id replaces the first.
    m_buttons[control.ControlId()] = &control;
}

void PaintedDialog::End(INT_PTR result)
{
    EndDialog(m_window, result);
}

void PaintedDialog::OnCommand(int controlId, int)
{
    // The dialog manager sends IDOK for Enter and IDCANCEL for Escape and the close box, so those
    // reach OnOK and OnCancel unless a subclass handles the command itself.
    if (controlId == IDOK) {
        OnOK();
    } else if (controlId == IDCANCEL) {
        OnCancel();
    }
}

void PaintedDialog::OnOK()
{
    End(IDOK);
}

void PaintedDialog::OnCancel()
{
    End(IDCANCEL);
}

bool PaintedDialog::OnMessage(UINT, WPARAM, LPARAM, INT_PTR&)
{
    return false;
}

INT_PTR CALLBACK PaintedDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // The object pointer arrives as the creation parameter from RunModal. Messages that come
        // before WM_INITDIALOG find no pointer and get the default handling.
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        reinterpret_cast<PaintedDialog*>(lParam)->m_window = window;
    }
    auto* dialog = reinterpret_cast<PaintedDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    return dialog ? dialog->Handle(message, wParam, lParam) : FALSE;
}

INT_PTR PaintedDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SendMessageA(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
        SendMessageA(m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon));
        // The DPI is read before anything is placed, since Rescale compares the next value with
        // it.
        m_dpi = DpiOf(m_window);
        TakeOverDpiChanges(m_window);
        CentreOnOwner();
        // Pictures are taken over and buttons attached before the subclass's OnInitDialog, so it
        // finds them ready.
        TakeOverPictureStatics();
        for (auto& [id, button] : m_buttons) {
            button->Attach(*this);
        }
        OnInitDialog();
        return TRUE;
    case WM_ERASEBKGND:
        PaintBackground(reinterpret_cast<HDC>(wParam), {0, 0});
        // DWLP_MSGRESULT TRUE tells the system the background is erased.
        SetWindowLongPtrW(m_window, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_CTLCOLORSTATIC:
        // Static texts are drawn straight on the picture; edits and lists keep their own ground.
        return reinterpret_cast<INT_PTR>(
            GroundFor(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)));
    case WM_MOVING:
        DragOwners(*reinterpret_cast<const RECT*>(lParam));
        // FALSE leaves the move itself to the default handling.
        return FALSE;
    case WM_DPICHANGED:
        // HIWORD of wParam is the vertical DPI; the rectangle is the system's suggested window
        // place.
        Rescale(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        SetWindowLongPtrW(m_window, DWLP_MSGRESULT, 0);
        return TRUE;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        auto found = m_buttons.find(static_cast<int>(item->CtlID));
        if (found == m_buttons.end()) {
            // A control that was never adopted keeps its default drawing.
            return FALSE;
        }
        found->second->Draw(*item);
        return TRUE;
    }
    case WM_COMMAND:
        // The low word is the control id and the high word the notification code.
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    default: {
        INT_PTR result = 0;
        if (OnMessage(message, wParam, lParam, result)) {
            SetWindowLongPtrW(m_window, DWLP_MSGRESULT, result);
            return TRUE;
        }
        return FALSE;
    }
    }
}

std::pair<float, float> PaintedDialog::Scale() const
{
    RECT client{};
    GetClientRect(m_window, &client);
    if (m_pictureSize.cx <= 0 || m_pictureSize.cy <= 0) {
        return {0.0F, 0.0F};
    }
    // Example: a 400-pixel-wide picture and a client.right of 599 give (599 + 1) / 400 = 1.5.
    return {static_cast<float>(client.right + 1) / static_cast<float>(m_pictureSize.cx),
            static_cast<float>(client.bottom + 1) / static_cast<float>(m_pictureSize.cy)};
}

RECT PaintedDialog::PlaceOf(const PlacedPicture& placed, std::pair<float, float> scale) const
{
    // At 125 % or 150 % the background is stretched and the lamps stand further apart: the
    // panel under them is stretched by the same factor as the background, as the picture
    // buttons are.
    RECT place{};
    // The hidden static's position, in client coordinates, gives the top-left corner.
    GetWindowRect(placed.control, &place);
    MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&place), 2);
    BITMAP info{};
    GetObjectA(placed.picture, sizeof info, &info);
    // Sizes are rounded up: a 21-pixel-wide bitmap at 1.25 takes 27 pixels.
    place.right = place.left + static_cast<LONG>(std::ceil(static_cast<float>(info.bmWidth) * scale.first));
    place.bottom = place.top + static_cast<LONG>(std::ceil(static_cast<float>(info.bmHeight) * scale.second));
    return place;
}

std::vector<RECT> PaintedDialog::PicturePlaces() const
{
    const std::pair<float, float> scale = Scale();
    std::vector<RECT> places;
    for (const PlacedPicture& placed : m_pictures) {
        places.push_back(PlaceOf(placed, scale));
    }
    return places;
}

void PaintedDialog::PaintBackground(HDC dc, POINT origin) const
{
    RECT client{};
    GetClientRect(m_window, &client);
    POINT previousOrigin{};
    // The viewport is shifted by -origin, so painting meant for a region that starts at origin
    // lands at the device context's (0, 0).
    SetViewportOrgEx(dc, -origin.x, -origin.y, &previousOrigin);
    if (!m_background || m_pictureSize.cx <= 0 || m_pictureSize.cy <= 0) {
        // With no picture, the plain button-face colour is painted instead.
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    } else {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(source, m_background);
        SetStretchBltMode(dc, COLORONCOLOR);
        // The whole picture is stretched to the client size; COLORONCOLOR drops pixels rather than
        // blending them.
        StretchBlt(dc, 0, 0, client.right, client.bottom, source, 0, 0, m_pictureSize.cx, m_pictureSize.cy,
                   SRCCOPY);
        const std::pair<float, float> scale = Scale();
        // Each taken-over static's bitmap is then drawn over the background at its scaled place.
        for (const PlacedPicture& placed : m_pictures) {
            SelectObject(source, placed.picture);
            BITMAP info{};
            GetObjectA(placed.picture, sizeof info, &info);
            const RECT place = PlaceOf(placed, scale);
            StretchBlt(dc, place.left, place.top, place.right - place.left, place.bottom - place.top, source,
                       0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        }
        SelectObject(source, previous);
        DeleteDC(source);
    }
    SetViewportOrgEx(dc, previousOrigin.x, previousOrigin.y, nullptr);
}

HBRUSH PaintedDialog::GroundFor(HWND control, HDC dc)
{
    RECT client{};
    GetClientRect(m_window, &client);
    // The brush holds a picture of the whole painted client area and is rebuilt only when the
    // client size changes, as after Rescale.
    if (!m_ground || m_groundSize.cx != client.right || m_groundSize.cy != client.bottom) {
        if (m_ground) {
            DeleteObject(m_ground);
        }
        HDC windowDc = GetDC(m_window);
        HBITMAP painted = CreateCompatibleBitmap(windowDc, client.right, client.bottom);
        HDC copy = CreateCompatibleDC(windowDc);
        HGDIOBJ previous = SelectObject(copy, painted);
        PaintBackground(copy, {0, 0});
        SelectObject(copy, previous);
        DeleteDC(copy);
        ReleaseDC(m_window, windowDc);
        m_ground = CreatePatternBrush(painted);
        DeleteObject(painted);  // the brush keeps its own copy
        m_groundSize = {client.right, client.bottom};
    }
    POINT place{0, 0};
    MapWindowPoints(control, m_window, &place, 1);
    // Shifting the brush origin by the control's offset lines the pattern up with the background
    // behind the control, so its text seems written on the picture.
    SetBrushOrgEx(dc, -place.x, -place.y, nullptr);
    SetBkMode(dc, TRANSPARENT);
    return m_ground;
}

void PaintedDialog::Rescale(UINT dpi, const RECT& suggested)
{
    RECT client{};
    GetClientRect(m_window, &client);
    SIZE size{client.right, client.bottom};
    // A zero or unchanged DPI only moves the window to the suggested place.
    if (dpi != 0 && dpi != m_dpi) {
        // Each font is made again at its own point size for the new scale, as the system
        // makes a dialog's font; the controls move by the dialog font's base units, as the
        // template's dialog units would lay them out with that font.
        std::map<HFONT, HFONT> fonts;
        const auto rescaled = [&](HFONT font) {
            // The map is keyed by the old font, so a font shared by several controls is made again
            // only once. Each new font is kept in m_scaledFonts for the destructor.
            HFONT& replacement = fonts[font];
            LOGFONTW description{};
            if (!replacement && GetObjectW(font, sizeof description, &description)) {
                if (description.lfHeight < 0) {
                    // A negative height is a character height: at 96 DPI, -16 is 12 points, and at
                    // 144 DPI it becomes -24.
                    const int points = MulDiv(-description.lfHeight, 72, static_cast<int>(m_dpi));
                    description.lfHeight = -MulDiv(points, static_cast<int>(dpi), 72);
                } else {
                    // A positive cell height scales directly by the ratio of the two DPIs.
                    description.lfHeight =
                        MulDiv(description.lfHeight, static_cast<int>(dpi), static_cast<int>(m_dpi));
                }
                // A width of 0 lets the font mapper pick the width that fits the new height.
                description.lfWidth = 0;
                replacement = CreateFontIndirectW(&description);
                m_scaledFonts.push_back(replacement);
            }
            return replacement;
        };
        auto* dialogFont = reinterpret_cast<HFONT>(SendMessageW(m_window, WM_GETFONT, 0, 0));
        const SIZE from = BaseUnits(dialogFont);
        const SIZE to = BaseUnits(dialogFont ? rescaled(dialogFont) : nullptr);
        // Example: a base width of 6 before and 9 after scales an x of 100 to 150.
        const auto x = [&](LONG value) { return MulDiv(value, to.cx, from.cx); };
        const auto y = [&](LONG value) { return MulDiv(value, to.cy, from.cy); };
        for (HWND child = GetWindow(m_window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            RECT place{};
            GetWindowRect(child, &place);
            MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&place), 2);
            // A drop-down list is as tall as its open list.
            RECT dropped{};
            // A control that does not answer this message keeps its own rectangle.
            if (SendMessageW(child, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped))
                && dropped.bottom > dropped.top) {
                place.bottom = place.top + (dropped.bottom - dropped.top);
            }
            // Moved without repainting; the InvalidateRect at the end repaints everything at once.
            MoveWindow(child, x(place.left), y(place.top), x(place.right) - x(place.left),
                       y(place.bottom) - y(place.top), FALSE);
            if (auto* font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0))) {
                if (HFONT replacement = rescaled(font)) {
                    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(replacement), FALSE);
                }
            }
        }
        // The client size scales by the same base units, and m_dpi takes the new value so the next
        // change is measured from this one.
        size = {x(client.right), y(client.bottom)};
        m_dpi = dpi;
    }
    // The window takes the place the system suggests, sized for its client area.
    RECT window{0, 0, size.cx, size.cy};
    // Turns the client size into the window size for the window's styles.
    AdjustWindowRectEx(&window, static_cast<DWORD>(GetWindowLongW(m_window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(m_window, GWL_EXSTYLE)));
    SetWindowPos(m_window, nullptr, suggested.left, suggested.top, window.right - window.left,
                 window.bottom - window.top, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(m_window, nullptr, TRUE);
}

void PaintedDialog::TakeOverPictureStatics()
{
    for (HWND child = GetWindow(m_window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // Only bitmap statics that hold a picture are taken over. They are hidden so that
        // PaintBackground draws their bitmaps, scaled with the background.
        if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_BITMAP) {
            continue;
        }
        auto* picture = reinterpret_cast<HBITMAP>(SendMessageA(child, STM_GETIMAGE, IMAGE_BITMAP, 0));
        if (!picture) {
            continue;
        }
        m_pictures.push_back({child, picture});
        ShowWindow(child, SW_HIDE);
    }
}

void PaintedDialog::CentreOnOwner()
{
    // The template's centring puts a dialog in the middle of the screen: once the operator has
    // moved the stack, the next dialog would open away from it.
    HWND owner = GetWindow(m_window, GW_OWNER);
    // A dialog without an owner keeps the template's placement.
    if (!owner) {
        return;
    }
    RECT ownerPlace{};
    RECT place{};
    GetWindowRect(owner, &ownerPlace);
    GetWindowRect(m_window, &place);
    const LONG width = place.right - place.left;
    const LONG height = place.bottom - place.top;
    // Example: an owner spanning 100 to 700 and a 400-wide dialog give a left edge of (100 + 700 -
    // 400) / 2 = 200.
    LONG left = (ownerPlace.left + ownerPlace.right - width) / 2;
    LONG top = (ownerPlace.top + ownerPlace.bottom - height) / 2;
    // Wholly on the owner's screen, its caption within reach.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoA(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        // The outer max wins when the dialog is larger than the work area, keeping the top-left
        // corner on screen. With a work area ending at 1920 and a width of 400, a left of 1700
        // becomes 1520.
        left = std::max(work.left, std::min(left, work.right - width));
        top = std::max(work.top, std::min(top, work.bottom - height));
    }
    SetWindowPos(m_window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PaintedDialog::DragOwners(const RECT& dragged)
{
    // Every dialog has the same size and stands on its owner, so the stack moves as one.
    for (HWND owner = GetWindow(m_window, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER)) {
        // Each owner up the chain takes the dragged rectangle's top-left corner.
        SetWindowPos(owner, nullptr, dragged.left, dragged.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Registers the progress bar and standard control classes; it has to run before any template that
// uses them is created.
void RegisterControlClasses()
{
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
}
