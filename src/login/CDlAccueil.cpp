#include "login/CDlAccueil.h"

#include "login/TestMode.h"
#include "settings/DebugOutput.h"
#include "ui/CTransparentBitmapButton.h"
#include "ui/MessageBox.h"
#include "ui/RunWebExchange.h"
#include "ui/Win1252.h"
#include "web/WebExchange.h"
#include "ui_dialog102.h"

#include <QCoreApplication>

namespace {

const QString CaptionConnected = QStringLiteral("Connecté");
const QString CaptionNotConnected = QStringLiteral("Non connecté");
const QString CaptionCannotGoOn = QStringLiteral("Impossible de continuer");

}  // namespace

CDlAccueil::CDlAccueil(LoginContext context, QWidget* parent)
    : CMorvDialog(TemplateId, parent)
    , m_ui(std::make_unique<Ui::Dialog102>())
    , m_context(std::move(context))
    , m_settings(m_context.folder)
    , m_acceptedLogin(m_settings.GetLogin())
    , m_acceptedPassword(m_settings.GetPassword())
{
    m_ui->setupUi(this);
    connect(m_ui->ctl1003, &QLineEdit::textChanged, this, &CDlAccueil::UpdateValider);
    connect(m_ui->ctl1004, &QLineEdit::textChanged, this, &CDlAccueil::UpdateValider);
    connect(m_ui->ctl1028, &QPushButton::clicked, this, &CDlAccueil::OnValider);
}

CDlAccueil::~CDlAccueil()
{
    // Normally OnCancel has stopped the thread already; this covers a dialog destroyed
    // without ending, so no thread outlives the object it reports to.
    if (m_probeThread.joinable()) {
        RequestProbeStop();
        m_probeThread.join();
    }
}

void CDlAccueil::OnInitDialog()
{
    CMorvDialog::OnInitDialog();
    m_testMode = ParseTestMode(m_context.commandLine);
    m_ui->ctl1028->LoadBitmaps(156, 157, 0, 164);
    {
        std::lock_guard lock(m_stateLock);
        m_connected = false;
        m_statusShown = false;
    }
    m_ui->ctl1003->setText(FromWin1252(m_settings.GetLogin()));
    if (m_settings.IsKeepPassword()) {
        m_ui->ctl1004->setText(FromWin1252(m_settings.GetPassword()));
        m_ui->ctl1045->setChecked(true);
    }
    m_probeThread = std::thread(&CDlAccueil::ProbeThread, this);
}

void CDlAccueil::ProbeThread()
{
    const Endpoints endpoints = m_context.endpoints;
    const bool testMode = m_testMode;
    std::unique_lock lock(m_stopLock);
    while (!m_stopRequested) {
        lock.unlock();
        DebugOutput("Test Connection...\n");
        SetConnectionStatus(ProbeConnection(endpoints, testMode));
        DebugOutput("Test Connection Finished\n");
        lock.lock();
        m_stopSignal.wait_for(lock, m_context.probePeriod, [this] { return m_stopRequested; });
    }
    lock.unlock();
    // The thread's last use of the dialog: the dialog waits for this before it ends.
    m_toUi.Post([this] { m_probeAcknowledged = true; });
}

void CDlAccueil::SetConnectionStatus(bool reachable)
{
    std::lock_guard lock(m_stateLock);
    if (m_statusShown && reachable == m_connected) {
        return;
    }
    m_statusShown = true;
    m_connected = reachable;
    // Widgets belong to the dialog's thread: the caption and the button follow there, in
    // this order, while this thread goes on without waiting for them.
    const QString caption = reachable ? CaptionConnected : CaptionNotConnected;
    m_toUi.Post([this, caption] {
        setWindowTitle(caption);
        UpdateValider();
    });
}

bool CDlAccueil::IsConnected() const
{
    std::lock_guard lock(m_stateLock);
    return m_connected;
}

void CDlAccueil::UpdateValider()
{
    {
        std::lock_guard lock(m_stateLock);
        if (!m_statusShown) {
            return;
        }
    }
    m_ui->ctl1028->setEnabled(!m_ui->ctl1003->text().isEmpty() && !m_ui->ctl1004->text().isEmpty()
                              && IsConnected());
}

void CDlAccueil::OnValider()
{
    const std::string login = ToWin1252(m_ui->ctl1003->text());
    const std::string password = ToWin1252(m_ui->ctl1004->text());
    // One console at a time: a second one would run inside the first one's waits and
    // hold the port under it.
    if (!IsConnected() || m_consoleRunning) {
        return;
    }
    // The window keeps painting while the service answers; the operator's input waits.
    const std::string result = RunKeepingWindowsLive([&] {
        return WebExchange(m_context.endpoints, m_testMode, OpCheckLogin, login, password, {}, {});
    });
    if (result == Token::BadLog) {
        ShowMessage(this, QStringLiteral("Identifiant et / ou mot de passe erroné(s)"),
                    CaptionCannotGoOn, MessageIcon::Stop);
        return;
    }
    if (result == Token::NoLogAvailable) {
        ShowMessage(this,
                    QStringLiteral("Veuillez vous connecter pour valider vos login et mot de passe."),
                    CaptionCannotGoOn, MessageIcon::Stop);
        return;
    }
    if (result != Token::GoodLog) {
        ShowMessage(this,
                    QStringLiteral("Il s'est produit une erreur inattendue, veuillez  rééssayer.\r\n"
                                   "Si le problème persiste, veuillez contacter morvanel."),
                    QStringLiteral("Erreur fatale"), MessageIcon::Stop);
        return;
    }

    const bool keep = m_ui->ctl1045->isChecked();
    m_settings.SetLogin(login);
    // A password the operator did not ask to keep is not written to disk at all.
    m_settings.SetPassword(keep ? password : std::string());
    m_settings.SetKeepPassword(keep);
    m_settings.Save(m_context.folder);
    m_acceptedLogin = login;
    m_acceptedPassword = password;

    if (m_context.runConsole) {
        m_consoleRunning = true;
        m_context.runConsole(this, ConsoleSession{m_context.folder, m_acceptedLogin,
                                                  m_acceptedPassword, m_testMode,
                                                  m_context.endpoints});
        m_consoleRunning = false;
    }
    hide();
    OnCancel();
}

void CDlAccueil::OnOK()
{
}

void CDlAccueil::OnCancel()
{
    if (m_stopping) {
        return;
    }
    m_stopping = true;
    setEnabled(false);
    StopProbeThread();
    EndDialog(Rejected);
}

// Seen by the probe thread at once, even in the middle of its wait between two probes.
void CDlAccueil::RequestProbeStop()
{
    {
        std::lock_guard lock(m_stopLock);
        m_stopRequested = true;
    }
    m_stopSignal.notify_all();
}

void CDlAccueil::StopProbeThread()
{
    if (!m_probeThread.joinable()) {
        return;
    }
    RequestProbeStop();
    // Keep painting while a probe under way finishes; the thread's acknowledgement is the
    // last event it posts.
    while (!m_probeAcknowledged) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    m_probeThread.join();
}
