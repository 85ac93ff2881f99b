#include "flows/LoginFlow.h"

#include "flows/Journal.h"
#include "flows/ReportWebError.h"
#include "flows/TestMode.h"
#include "settings/DebugOutput.h"
#include "web/WebExchange.h"

#include <utility>
#include <vector>

namespace {

constexpr const char* kCannotGoOn = "Impossible de continuer";

}  // namespace

LoginFlow::LoginFlow(LoginView& view, LoginSetup setup)
    : m_view(view)
    , m_setup(std::move(setup))
    , m_settings(m_setup.folder)
    , m_acceptedLogin(m_settings.GetLogin())
    , m_acceptedPassword(m_settings.GetPassword())
{ }

LoginFlow::~LoginFlow()
{
    // Normally StopProbe has stopped the thread already; this covers a window destroyed
    // without ending. Nobody waits for the acknowledgement then, so none is posted.
    if (m_probeThread.joinable()) {
        {
            std::lock_guard lock(m_stopLock);
            m_abandoned = true;
        }
        RequestProbeStop();
        m_probeThread.join();
    }
}

void LoginFlow::Start()
{
    m_testMode = ParseTestMode(m_setup.commandLine);
    {
        std::lock_guard lock(m_stateLock);
        m_connected = false;
        m_statusShown = false;
    }
    m_view.SetLogin(m_settings.GetLogin());
    if (m_settings.IsKeepPassword()) {
        m_view.SetPassword(m_settings.GetPassword());
        m_view.SetKeepPassword(true);
    }
    m_probeThread = std::thread(&LoginFlow::ProbeThread, this);
}

void LoginFlow::ProbeThread()
{
    const Endpoints endpoints = m_setup.endpoints;
    const bool testMode = m_testMode;
    std::unique_lock lock(m_stopLock);
    while (!m_stopRequested) {
        lock.unlock();
        DebugOutput("Test Connection...\n");
        std::string failure;
        const bool reachable = ProbeConnection(endpoints, testMode, &failure);
        SetConnectionStatus(reachable, failure);
        DebugOutput("Test Connection Finished\n");
        lock.lock();
        m_stopSignal.wait_for(lock, m_setup.probePeriod, [this] { return m_stopRequested; });
    }
    if (m_abandoned) {
        return;
    }
    lock.unlock();
    // The thread's last use of the flow: StopProbe waits for this before it returns.
    m_view.Post([this] { m_probeAcknowledged = true; });
}

void LoginFlow::SetConnectionStatus(bool reachable, const std::string& failure)
{
    std::lock_guard lock(m_stateLock);
    if (m_statusShown && reachable == m_connected) {
        return;
    }
    m_statusShown = true;
    m_connected = reachable;
    // The window belongs to its own thread: the caption and the button follow there, in
    // this order, while this thread goes on without waiting for them.
    const std::string caption = reachable ? "Connect\xE9" : "Non connect\xE9";
    std::vector<JournalField> record{{"connexion", caption}};
    if (!reachable && !failure.empty()) {
        record.push_back({"cause", "service, sonde, " + failure});
    }
    m_view.Post([this, caption, record = std::move(record)] {
        m_view.SetCaption(caption);
        UpdateValider();
        Journal(m_setup.folder).Append(record);
    });
}

bool LoginFlow::IsConnected() const
{
    std::lock_guard lock(m_stateLock);
    return m_connected;
}

void LoginFlow::UpdateValider()
{
    {
        std::lock_guard lock(m_stateLock);
        if (!m_statusShown) {
            return;
        }
    }
    m_view.EnableValider(!m_view.Login().empty() && !m_view.Password().empty() && IsConnected());
}

void LoginFlow::OnValider()
{
    const std::string login = m_view.Login();
    const std::string password = m_view.Password();
    // One console at a time: a second one would run inside the first one's waits and
    // hold the port under it.
    if (!IsConnected() || m_consoleRunning) {
        return;
    }
    // The window keeps painting while the service answers; the operator's input waits.
    const std::string result = m_view.RunQuiet(
        [&] { return WebExchange(m_setup.endpoints, m_testMode, OpCheckLogin, login, password, {}, {}); });
    if (result == Token::kBadLog) {
        m_view.ShowMessage("Identifiant et / ou mot de passe erron\xE9(s)", kCannotGoOn, MessageIcon::Stop);
        return;
    }
    if (result == Token::kNoLogAvailable) {
        m_view.ShowMessage("Veuillez vous connecter pour valider vos login et mot de passe.", kCannotGoOn,
                           MessageIcon::Stop);
        return;
    }
    if (result != Token::kGoodLog) {
        ShowUnexpectedError(m_view);
        return;
    }

    const bool keep = m_view.KeepPassword();
    m_settings.SetLogin(login);
    // A password the operator did not ask to keep is not written to disk at all.
    m_settings.SetPassword(keep ? password : std::string());
    m_settings.SetKeepPassword(keep);
    m_settings.Save(m_setup.folder);
    m_acceptedLogin = login;
    m_acceptedPassword = password;

    m_consoleRunning = true;
    m_view.RunConsole(
        ConsoleSession{m_setup.folder, m_acceptedLogin, m_acceptedPassword, m_testMode, m_setup.endpoints});
    m_consoleRunning = false;
    m_view.HideAndClose();
}

// Seen by the probe thread at once, even in the middle of its wait between two probes.
void LoginFlow::RequestProbeStop()
{
    {
        std::lock_guard lock(m_stopLock);
        m_stopRequested = true;
    }
    m_stopSignal.notify_all();
}

void LoginFlow::StopProbe()
{
    if (!m_probeThread.joinable()) {
        return;
    }
    RequestProbeStop();
    // Keep painting while a probe under way finishes; the thread's acknowledgement is the
    // last task it posts.
    m_view.WaitWhileHandlingEvents([this] { return m_probeAcknowledged; });
    m_probeThread.join();
}
