#pragma once

#include "settings/CConfigDadudez.h"
#include "ui/CMorvDialog.h"
#include "ui/ConsoleSession.h"
#include "ui/UiThreadQueue.h"
#include "web/Endpoints.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Ui {
class Dialog102;
}

// What the login dialog takes from its surroundings: the program fills it from the process,
// tests from a temporary folder and a running service simulator.
struct LoginContext
{
    std::string folder;       // where config_Dadudez.dat lives, ending with "/"
    std::string commandLine;  // the arguments after the program name, joined by spaces
    Endpoints endpoints;
    std::chrono::milliseconds probePeriod = std::chrono::seconds(60);
    ConsoleRunner runConsole;  // run after an accepted login; none: nothing runs
};

// The first window: login and password, checked by the web service, with a probe thread
// that shows in the caption whether the service can be reached. After an accepted login
// the console runs on top of it; when the console closes, this dialog ends too.
class CDlAccueil : public CMorvDialog
{
    Q_OBJECT

public:
    static constexpr int TemplateId = 102;

    explicit CDlAccueil(LoginContext context, QWidget* parent = nullptr);
    ~CDlAccueil() override;

    const std::string& GetExeFolder() const { return m_context.folder; }
    const std::string& AcceptedLogin() const { return m_acceptedLogin; }
    const std::string& AcceptedPassword() const { return m_acceptedPassword; }
    bool TestMode() const { return m_testMode; }

    // The answer of the last probe.
    bool IsConnected() const;
    // Shows a probe's answer; safe from any thread. A repeated answer changes nothing.
    void SetConnectionStatus(bool reachable);
    // "&Valider" is enabled exactly when a probe has answered, the last one said
    // reachable, and both fields hold text.
    void UpdateValider();

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnValider();
    void ProbeThread();
    void RequestProbeStop();
    void StopProbeThread();

    std::unique_ptr<Ui::Dialog102> m_ui;
    UiThreadQueue m_toUi;
    LoginContext m_context;
    CConfigDadudez m_settings;
    std::string m_acceptedLogin;
    std::string m_acceptedPassword;
    bool m_testMode = false;
    bool m_stopping = false;
    bool m_consoleRunning = false;
    bool m_probeAcknowledged = false;

    // The probe thread's answers; it writes them, the dialog reads them.
    mutable std::recursive_mutex m_stateLock;
    bool m_connected = false;
    bool m_statusShown = false;

    std::mutex m_stopLock;
    std::condition_variable m_stopSignal;
    bool m_stopRequested = false;
    std::thread m_probeThread;
};
