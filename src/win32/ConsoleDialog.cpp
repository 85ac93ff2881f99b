#include "win32/ConsoleDialog.h"

#include "flows/UiClocks.h"
#include "win32/WindowText.h"

#include "win32/BusyDialog.h"
#include "win32/ListDialog.h"
#include "win32/Messages.h"
#include "win32/Pump.h"
#include "win32/ResourceIds.h"

#include <utility>

namespace {

enum Control : int
{
    EventButton = 1028,
    PrintButton = 1029,
    DrainButton = 1072,
    StatusText = 1063,
    PortList = 1064,
    Progress = 1065,
    EventLabel = 1067,
    PerformanceLabel = 1068,
};

}  // namespace

ConsoleDialog::ConsoleDialog(ConsoleSession session, Clock& terminalClock)
    : PaintedDialog(ResourceIds::kConsoleTemplate)
    , m_event(EventButton)
    , m_print(PrintButton)
    , m_drain(DrainButton)
    , m_lamps{PictureButton(1044), PictureButton(1045), PictureButton(1046)}
    , m_flow(*this, m_progress, std::move(session), terminalClock)
{
    for (PictureButton* button : {&m_event, &m_print, &m_drain, &m_lamps[0], &m_lamps[1], &m_lamps[2]}) {
        Adopt(*button);
    }
}

ConsoleDialog::~ConsoleDialog()
{
    for (HFONT font : m_boldFonts) {
        DeleteObject(font);
    }
}

void ConsoleDialog::OnInitDialog()
{
    m_event.Load(158, 160, 163);
    m_print.Load(204, 205, 206);
    m_drain.Load(211, 214, 213);
    for (PictureButton& lamp : m_lamps) {
        lamp.Load(209, 0, 208);
    }
    for (int label : {1071, 1069, 1070}) {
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
    m_bar.Attach(GetDlgItem(Window(), Progress));
    m_flow.Start();
}

void ConsoleDialog::OnCommand(int controlId, int notification)
{
    switch (controlId) {
    case EventButton:
        m_flow.OnEvenement();
        return;
    case PrintButton:
        m_flow.OnImprimer();
        return;
    case DrainButton:
        m_flow.OnVidange();
        return;
    case PortList:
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
    EnableWindow(Window(), FALSE);
    m_flow.OnClose();
    End(IDCANCEL);
}

bool ConsoleDialog::OnMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR&)
{
    if (message == WM_TIMER && wParam == UiClocks::kStatusBlinkTimerId) {
        HWND status = GetDlgItem(Window(), StatusText);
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
    PictureButton& lamp = m_lamps[static_cast<std::size_t>(stage)];
    EnableWindow(lamp.Window(), on ? TRUE : FALSE);
}

void ConsoleDialog::ShowStatus(const std::string& text)
{
    HideStatus();
    SetWindowText1252(GetDlgItem(Window(), StatusText), text);
    ShowWindow(GetDlgItem(Window(), StatusText), SW_SHOW);
    SetTimer(Window(), UiClocks::kStatusBlinkTimerId, UiClocks::kStatusBlinkPeriodMs, nullptr);
}

void ConsoleDialog::HideStatus()
{
    KillTimer(Window(), UiClocks::kStatusBlinkTimerId);
    ShowWindow(GetDlgItem(Window(), StatusText), SW_HIDE);
}

void ConsoleDialog::HideProgress()
{
    m_progress.Hide();
}

void ConsoleDialog::EnableEvent(bool enabled)
{
    Enable(EventButton, enabled);
}

void ConsoleDialog::EnableDrain(bool enabled)
{
    Enable(DrainButton, enabled);
}

void ConsoleDialog::EnablePrint(bool enabled)
{
    Enable(PrintButton, enabled);
}

void ConsoleDialog::EnablePortList(bool enabled)
{
    Enable(PortList, enabled);
}

void ConsoleDialog::ShowPorts(const std::vector<std::string>& names, std::size_t selected)
{
    HWND ports = GetDlgItem(Window(), PortList);
    for (const std::string& name : names) {
        SendMessageA(ports, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    if (selected < names.size()) {
        SendMessageA(ports, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    }
}

std::string ConsoleDialog::SelectedPort()
{
    HWND ports = GetDlgItem(Window(), PortList);
    const LRESULT row = SendMessageA(ports, CB_GETCURSEL, 0, 0);
    if (row == CB_ERR) {
        return {};
    }
    std::string name(
        static_cast<std::size_t>(SendMessageA(ports, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0)) + 1,
        '\0');
    SendMessageA(ports, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(name.data()));
    name.resize(name.find('\0'));
    return name;
}

void ConsoleDialog::ShowEvent(const std::string& label)
{
    SetWindowText1252(GetDlgItem(Window(), EventLabel), label);
}

void ConsoleDialog::ShowPerformance(const std::string& dateTime)
{
    SetWindowText1252(GetDlgItem(Window(), PerformanceLabel), dateTime);
}

void ConsoleDialog::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon)
{
    ShowMessageBox(Window(), text, caption, icon == MessageIcon::Stop ? MB_ICONSTOP : MB_ICONINFORMATION);
}

std::optional<std::size_t> ConsoleDialog::ChooseFromList(const std::string& title,
                                                         const std::vector<std::string>& lines)
{
    ListDialog dialog(title, lines);
    return dialog.Run(Window());
}

std::string ConsoleDialog::RunBusy(std::function<std::string()> work)
{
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
    SendMessageA(Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(Window(), EventButton)), TRUE);
}
