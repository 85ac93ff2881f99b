#pragma once

#include "flows/LoginView.h"
#include "settings/CConfigDadudez.h"
#include "web/Endpoints.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// What the login dialog takes from its surroundings: the program fills it from the process,
// tests from a temporary folder and a running service simulator.
struct LoginSetup
{
    std::string folder;       // where config_Dadudez.dat lives, ending with "/"
    std::string commandLine;  // the arguments after the program name, joined by spaces
    Endpoints endpoints;
    std::chrono::milliseconds probePeriod = std::chrono::seconds(60);
};

// What the login dialog decides: the stored login, the probe thread that says whether the
// service can be reached, when "&Valider" is enabled, the answer to a login and what is
// saved. After an accepted login the console runs over the view; when it closes, the view
// ends too.
class LoginFlow
{
public:
    // Loads the settings; the view is not touched before Start.
    LoginFlow(LoginView& view, LoginSetup setup);
    // Stops a probe thread still running, so none outlives the flow it reports to.
    ~LoginFlow();

    // Reads the test switch, shows the stored login (and the password when it is kept)
    // and starts the probe thread, which probes at once and then every period.
    void Start();
    // Asks the probe thread to stop and waits, handling the window's events, until it has
    // acknowledged; at once when it never started.
    void StopProbe();

    // Shows a probe's answer in the caption and journals it, with why the service could not
    // be reached; safe from any thread. A repeated answer changes nothing.
    void SetConnectionStatus(bool reachable, const std::string& failure = {});
    // The answer of the last probe.
    bool IsConnected() const;
    // "&Valider" is enabled exactly when a probe has answered, the last one said
    // reachable, and both fields hold text.
    void UpdateValider();
    void OnValider();

    const std::string& AcceptedLogin() const { return m_acceptedLogin; }
    const std::string& AcceptedPassword() const { return m_acceptedPassword; }
    bool TestMode() const { return m_testMode; }

private:
    void ProbeThread();
    void RequestProbeStop();

    LoginView& m_view;
    LoginSetup m_setup;
    CConfigDadudez m_settings;
    std::string m_acceptedLogin;
    std::string m_acceptedPassword;
    bool m_testMode = false;
    bool m_consoleRunning = false;
    bool m_probeAcknowledged = false;

    // The probe thread's answers; it writes them, the window's thread reads them.
    mutable std::recursive_mutex m_stateLock;
    bool m_connected = false;
    bool m_statusShown = false;

    std::mutex m_stopLock;
    std::condition_variable m_stopSignal;
    bool m_stopRequested = false;
    bool m_abandoned = false;  // the flow is going: the stop needs no acknowledgement
    std::thread m_probeThread;
};
