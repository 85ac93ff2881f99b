#pragma once

#include "console/ProgressBarSink.h"
#include "settings/CFileStringList.h"
#include "terminal/CSerialPort.h"
#include "terminal/SteadyClock.h"
#include "terminal/TerminalLink.h"
#include "ui/CMorvDialog.h"
#include "ui/ConsoleSession.h"
#include "ui/KeyboardShield.h"

#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class Dialog141;
}
class CTransparentBitmapButton;

// The console: the current event and performance, the terminal's port, the two flows
// ("&Evenement" dadudeznises, "Vidange" drains), the printable ticket list, and the
// status message, progress bar and three lamps that report how far a flow got.
//
// The flows run as long handlers on the UI thread. Terminal waits pump the UI's events, so
// during them the console repaints, its status blinks, and the close box, "Imprimer" and
// (until the port is open) the port list stay live; the flows see the operator's close
// and change of port only through the port's two abort flags.
class DlMenu : public CMorvDialog
{
    Q_OBJECT

public:
    static constexpr int TemplateId = 141;
    static constexpr int StatusBlinkPeriodMs = 450;
    static constexpr const char* DefaultPortFileName = "defaut_Zorazo.dat";

    // terminalClock times the port's waits and the terminal's windows (a test passes a
    // virtual one rather than wait minutes).
    explicit DlMenu(ConsoleSession session, QWidget* parent = nullptr,
                    Clock& terminalClock = SteadyClock::Instance());
    ~DlMenu() override;

    // The blinking status message: shown, then hidden and shown again every 450 ms.
    void ShowStatus(const QString& text);
    void HideStatus();

    // The performance whose ticket list "Imprimer" opens; "0" until one is chosen.
    const std::string& PerformanceId() const { return m_performanceId; }

    void OnEvenement();
    void OnVidange();
    void OnImprimer();

protected:
    void OnInitDialog() override;
    void OnCancel() override;

private:
    void OnPortSelChange();
    void OnTimer();

    void BeginFlow();
    void EndFlow();
    void Dadudeznise();
    // Connects to the terminal, uploads its checks and, when that worked, runs lastStage
    // with the version tag; then closes the port. Starts over on the newly selected port
    // when an attempt failed because the operator changed the port meanwhile.
    void RunTerminalAttempts(const std::function<void(const std::string& versionTag)>& lastStage);
    void KeepKeyboardFocus();
    void SetLamp(CTransparentBitmapButton* lamp, bool on);
    void LampsOff();
    void HideProgress();

    std::string RunWebExchange(int32_t operation, const std::string& id);
    bool UploadBatch(const std::vector<std::string>& identifiers);
    std::string SelectedPort() const;

    ConsoleSession m_session;
    CSerialPort m_port;
    CFileStringList m_defaultList;
    std::string m_performanceId = "0";
    std::unique_ptr<Ui::Dialog141> m_ui;
    QTimer m_statusBlink;
    // Raised for the length of a flow: a key then would reach whatever control the focus
    // fell to, and Enter would end the console while the flow runs on out of sight.
    KeyboardShield m_keyShield{this};
    ProgressBarSink m_progress;
    TerminalLink m_link;
};
