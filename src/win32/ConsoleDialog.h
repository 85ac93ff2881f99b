/*
 * Declares the console window, which serves ConsoleFlow as its ConsoleView and paints itself
 * through PaintedDialog.
 */
#pragma once

#include "flows/ConsoleFlow.h"
#include "flows/ConsoleView.h"
#include "win32/PaintedDialog.h"
#include "win32/PictureButton.h"
#include "win32/ProgressBar.h"

#include <array>
#include <string>
#include <vector>

class Clock;

// The console's window: template 141 and its pictures, the blinking status, the lamps and
// the port list, as ConsoleFlow drives them; the buttons, the port list and the close box
// forward to the flow.
class ConsoleDialog : private PaintedDialog, public ConsoleView
{
public:
    ConsoleDialog(ConsoleSession session, Clock& terminalClock);
    ~ConsoleDialog() override;

    // Returns the dialog's end code; OnCancel ends it with IDCANCEL.
    INT_PTR Run(HWND owner) { return RunModal(owner); }

    void SetLamp(Stage stage, bool on) override;
    void ShowStatus(const std::string& text) override;
    void HideStatus() override;
    void HideProgress() override;
    void EnableEvent(bool enabled) override;
    void EnableDrain(bool enabled) override;
    void EnablePrint(bool enabled) override;
    void EnablePortList(bool enabled) override;
    void ShowPorts(const std::vector<std::string>& names, std::size_t selected) override;
    std::string SelectedPort() override;
    void ShowEvent(const std::string& label) override;
    void ShowPerformance(const std::string& dateTime) override;
    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
    std::optional<std::size_t> ChooseFromList(const std::string& title,
                                              const std::vector<std::string>& lines) override;
    std::string RunBusy(std::function<std::string()> work) override;
    std::string RunQuiet(std::function<std::string()> work) override;
    void OpenUrl(const std::string& url) override;
    void SetFlowRunning(bool running) override;
    void KeepKeyboardFocus() override;

private:
    void OnInitDialog() override;
    void OnCommand(int controlId, int notification) override;
    void OnCancel() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    void Enable(int controlId, bool enabled);

    PictureButton m_event;
    PictureButton m_print;
    PictureButton m_drain;
    // Indexed by Stage in SetLamp, in the order connected, service updated, terminal updated.
    std::array<PictureButton, 3> m_lamps;
    // Bold caption fonts made in OnInitDialog and deleted by the destructor.
    std::vector<HFONT> m_boldFonts;
    ProgressBar m_bar;
    // Declared after m_bar, so the bar it refers to is constructed first.
    ThrottledProgress m_progress{m_bar};
    // Declared last: its constructor takes the dialog and m_progress, and declaration order has
    // both built before it.
    ConsoleFlow m_flow;
};
