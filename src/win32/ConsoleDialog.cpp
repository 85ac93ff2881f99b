/*
 * Implements the console view over a painted dialog: it shows what ConsoleFlow asks for and
 * forwards the three buttons, the port list and the close box back to it. The flow starts from
 * OnInitDialog once the pictures, bold captions and progress bar are in place. While a status is
 * shown, a timer toggles its visibility. Each busy run or list prompt opens a further modal dialog
 * owned by this window.
 */
#include "win32/ConsoleDialog.h"

#include "flows/UiClocks.h"
#include "win32/WindowText.h"

#include "win32/BusyDialog.h"
#include "win32/ListDialog.h"
#include "win32/Messages.h"
#include "win32/Pump.h"
#include "res/ResourceIds.h"

#include <utility>

namespace Ids = ResourceIds::Console;

ConsoleDialog::ConsoleDialog(ConsoleSession session, Clock& terminalClock)
    : PaintedDialog(Ids::kTemplate)
    , m_event(Ids::kEventButton)
    , m_print(Ids::kPrintButton)
    , m_drain(Ids::kDrainButton)
    , m_lamps{PictureButton(Ids::kLampConnected), PictureButton(Ids::kLampServiceUpdated),
              PictureButton(Ids::kLampTerminalUpdated)}
    , m_flow(*this, m_progress, std::move(session), terminalClock)
{
    // Adopting hands each picture button to PaintedDialog, which attaches it when the window is
    // created and routes its owner drawing to it.
    for (PictureButton* button : {&m_event, &m_print, &m_drain, &m_lamps[0], &m_lamps[1], &m_lamps[2]}) {
        Adopt(*button);
    }
}

ConsoleDialog::~ConsoleDialog()
{
    // The bold caption fonts are made in OnInitDialog and owned here; the controls only borrow the
    // handles.
    for (HFONT font : m_boldFonts) {
        DeleteObject(font);
    }
}

void ConsoleDialog::OnInitDialog()
{
    m_event.Load(Ids::kEventButtonPictures);
    m_print.Load(Ids::kPrintButtonPictures);
    m_drain.Load(Ids::kDrainButtonPictures);
    m_lamps[0].Load(Ids::kLampConnectedPictures);
    m_lamps[1].Load(Ids::kLampServiceUpdatedPictures);
    m_lamps[2].Load(Ids::kLampTerminalUpdatedPictures);
    // Each caption gets a bold copy of its current font, or of the default GUI font when it has
    // none. A caption missing from the template, or a font that cannot be read, is left as it is.
    for (int label : {Ids::kEventCaption, Ids::kPortCaption, Ids::kStatusCaption}) {
        HWND control = GetDlgItem(Window(), label);
        LOGFONTA description{};
        auto* font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
        if (!control
            || !GetObjectA(font ? font : GetStockObject(DEFAULT_GUI_FONT), sizeof description,
                           &description)) {
            continue;
        }
        description.lfWeight = FW_BOLD;
        HFONT bold = CreateFontIndirectA(&description);
        m_boldFonts.push_back(bold);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(bold), TRUE);
    }
    // The bar gets its window before the flow starts, and the flow is started last, so every
    // control it touches already exists.
    m_bar.Attach(GetDlgItem(Window(), Ids::kProgressBar));
    m_flow.Start();
}

void ConsoleDialog::OnCommand(int controlId, int notification)
{
    switch (controlId) {
    // Button clicks reach the flow whatever the notification code.
    case Ids::kEventButton:
        m_flow.OnEvenement();
        return;
    case Ids::kPrintButton:
        m_flow.OnImprimer();
        return;
    case Ids::kDrainButton:
        m_flow.OnVidange();
        return;
    case Ids::kPortList:
        // The operator's choice only: the selection made at start-up is not a change of port.
        if (notification == CBN_SELCHANGE) {
            m_flow.OnPortChanged();
        }
        return;
    default:
        PaintedDialog::OnCommand(controlId, notification);
    }
}

void ConsoleDialog::OnCancel()
{
    // The window is disabled first, so nothing else is clicked while the flow closes down; the
    // dialog then ends with IDCANCEL.
    EnableWindow(Window(), FALSE);
    m_flow.OnClose();
    End(IDCANCEL);
}

bool ConsoleDialog::OnMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR&)
{
    if (message == WM_TIMER && wParam == ResourceIds::Timer::kStatusBlink) {
        HWND status = GetDlgItem(Window(), Ids::kStatusText);
        // Each tick flips the status between shown and hidden, so it blinks at the timer's period
        // until HideStatus kills the timer.
        ShowWindow(status, IsWindowVisible(status) ? SW_HIDE : SW_SHOW);
        return true;
    }
    return false;
}

void ConsoleDialog::Enable(int controlId, bool enabled)
{
    EnableWindow(GetDlgItem(Window(), controlId), enabled ? TRUE : FALSE);
}

void ConsoleDialog::SetLamp(Stage stage, bool on)
{
    // The Stage value is the lamp's index, in constructor order: 0 connected, 1 service updated, 2
    // terminal updated. On shows as an enabled button, off as a disabled one.
    PictureButton& lamp = m_lamps[static_cast<std::size_t>(stage)];
    EnableWindow(lamp.Window(), on ? TRUE : FALSE);
}

void ConsoleDialog::ShowStatus(const std::string& text)
{
    // Killing the old timer first restarts the blink with the new text visible.
    HideStatus();
    SetWindowText1252(GetDlgItem(Window(), Ids::kStatusText), text);
    ShowWindow(GetDlgItem(Window(), Ids::kStatusText), SW_SHOW);
    SetTimer(Window(), ResourceIds::Timer::kStatusBlink, UiClocks::kStatusBlinkPeriodMs, nullptr);
}

void ConsoleDialog::HideStatus()
{
    KillTimer(Window(), ResourceIds::Timer::kStatusBlink);
    ShowWindow(GetDlgItem(Window(), Ids::kStatusText), SW_HIDE);
}

void ConsoleDialog::HideProgress()
{
    m_progress.Hide();
}

void ConsoleDialog::EnableEvent(bool enabled)
{
    Enable(Ids::kEventButton, enabled);
}

void ConsoleDialog::EnableDrain(bool enabled)
{
    Enable(Ids::kDrainButton, enabled);
}

void ConsoleDialog::EnablePrint(bool enabled)
{
    Enable(Ids::kPrintButton, enabled);
}

void ConsoleDialog::EnablePortList(bool enabled)
{
    Enable(Ids::kPortList, enabled);
}

void ConsoleDialog::ShowPorts(const std::vector<std::string>& names, std::size_t selected)
{
    HWND ports = GetDlgItem(Window(), Ids::kPortList);
    // Names are added after any rows already in the list. A selected index at or past the end,
    // such as 3 with three names, leaves the selection as it was.
    for (const std::string& name : names) {
        SendMessageA(ports, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    if (selected < names.size()) {
        SendMessageA(ports, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    }
}

std::string ConsoleDialog::SelectedPort()
{
    HWND ports = GetDlgItem(Window(), Ids::kPortList);
    const LRESULT row = SendMessageA(ports, CB_GETCURSEL, 0, 0);
    // No selection gives an empty name.
    if (row == CB_ERR) {
        return {};
    }
    // The reported length leaves out the terminating NUL, so one more byte is reserved, and the
    // string is then cut at the first NUL.
    std::string name(
        static_cast<std::size_t>(SendMessageA(ports, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0)) + 1,
        '\0');
    SendMessageA(ports, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(name.data()));
    name.resize(name.find('\0'));
    return name;
}

void ConsoleDialog::ShowEvent(const std::string& label)
{
    SetWindowText1252(GetDlgItem(Window(), Ids::kEventText), label);
}

void ConsoleDialog::ShowPerformance(const std::string& dateTime)
{
    SetWindowText1252(GetDlgItem(Window(), Ids::kPerformanceText), dateTime);
}

void ConsoleDialog::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon)
{
    ShowMessageBox(Window(), text, caption, icon == MessageIcon::Stop ? MB_ICONSTOP : MB_ICONINFORMATION);
}

std::optional<std::size_t> ConsoleDialog::ChooseFromList(const std::string& title,
                                                         const std::vector<std::string>& lines)
{
    // A fresh list dialog is made for each call, modal over the console, and it returns nothing
    // when the operator gave up.
    ListDialog dialog(title, lines);
    return dialog.Run(Window());
}

std::string ConsoleDialog::RunBusy(std::function<std::string()> work)
{
    // A new busy dialog is made for each run, owned by the console, and the result comes back only
    // once the work is over.
    BusyDialog busy;
    return busy.Run(Window(), std::move(work));
}

std::string ConsoleDialog::RunQuiet(std::function<std::string()> work)
{
    return ::RunQuiet(Window(), std::move(work));
}

void ConsoleDialog::OpenUrl(const std::string& url)
{
    OpenInBrowser(Window(), url);
}

void ConsoleDialog::SetFlowRunning(bool running)
{
    if (running) {
        RaiseKeyShield();
    } else {
        LowerKeyShield();
    }
}

// Focus stays on the button that starts the next run, never on the port list, where
// Enter would end the console.
void ConsoleDialog::KeepKeyboardFocus()
{
    SetForegroundWindow(Window());
    // With TRUE as the last argument, WM_NEXTDLGCTL takes the first as the handle of the control
    // to focus, here the event button.
    SendMessageA(Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(Window(), Ids::kEventButton)),
                 TRUE);
}
