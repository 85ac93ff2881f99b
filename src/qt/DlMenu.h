#pragma once

#include "flows/ThrottledProgress.h"
#include "qt/ProgressBarWidget.h"
#include "flows/ConsoleFlow.h"
#include "flows/ConsoleView.h"
#include "terminal/SteadyClock.h"
#include "qt/CMorvDialog.h"
#include "qt/ConsoleRunner.h"
#include "qt/KeyboardShield.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class Dialog141;
}
class CTransparentBitmapButton;

// The console's window: template 141 and its pictures, the blinking status, the lamps and
// the port list, as ConsoleFlow drives them; the buttons, the port list and the close box
// forward to the flow.
class DlMenu : public CMorvDialog, public ConsoleView
{
    Q_OBJECT

public:
    // terminalClock times the port's waits and the terminal's windows (a test passes a
    // virtual one rather than wait minutes).
    explicit DlMenu(ConsoleSession session, QWidget* parent = nullptr,
                    Clock& terminalClock = SteadyClock::Instance());
    ~DlMenu() override;

    // The performance whose ticket list "Imprimer" opens; "0" until one is chosen.
    const std::string& PerformanceId() const { return m_flow.PerformanceId(); }

    void OnEvenement() { m_flow.OnEvenement(); }
    void OnVidange() { m_flow.OnVidange(); }
    void OnImprimer() { m_flow.OnImprimer(); }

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

protected:
    void OnInitDialog() override;
    void OnCancel() override;

private:
    void OnTimer();
    CTransparentBitmapButton* Lamp(Stage stage) const;

    std::unique_ptr<Ui::Dialog141> m_ui;
    QTimer m_statusBlink;
    // Raised for the length of a flow.
    KeyboardShield m_keyShield{this};
    ProgressBarWidget m_bar;
    ThrottledProgress m_progress;
    ConsoleFlow m_flow;
};
