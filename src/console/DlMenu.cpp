#include "console/DlMenu.h"

#include "console/Browser.h"
#include "console/PortList.h"
#include "console/TicketListUrl.h"
#include "flows/UploadBatch.h"
#include "ui/CTransparentBitmapButton.h"
#include "ui/RunWebExchange.h"
#include "ui/Win1252.h"
#include "web/WebExchange.h"
#include "ui_dialog141.h"

#include <utility>

namespace {

std::unique_ptr<Ui::Dialog141> SetUpTemplate(QDialog* dialog)
{
    auto ui = std::make_unique<Ui::Dialog141>();
    ui->setupUi(dialog);
    return ui;
}

}  // namespace

DlMenu::DlMenu(ConsoleSession session, QWidget* parent, Clock& terminalClock)
    : CMorvDialog(TemplateId, parent)
    , m_session(std::move(session))
    , m_port(terminalClock)
    , m_ui(SetUpTemplate(this))
    , m_progress(m_ui->ctl1065)
    , m_link(
          m_port, [this] { return SelectedPort(); }, m_progress,
          [this](const std::vector<std::string>& identifiers) { return UploadBatch(identifiers); }, m_defaultList,
          terminalClock)
{
    m_statusBlink.setInterval(StatusBlinkPeriodMs);
    connect(&m_statusBlink, &QTimer::timeout, this, &DlMenu::OnTimer);
    connect(m_ui->ctl1028, &QPushButton::clicked, this, &DlMenu::OnEvenement);
    connect(m_ui->ctl1029, &QPushButton::clicked, this, &DlMenu::OnImprimer);
    connect(m_ui->ctl1072, &QPushButton::clicked, this, &DlMenu::OnVidange);
    // activated is the operator's choice only: the selection made at start-up is not a
    // change of port.
    connect(m_ui->ctl1064, &QComboBox::activated, this, &DlMenu::OnPortSelChange);
}

DlMenu::~DlMenu() = default;

void DlMenu::OnInitDialog()
{
    CMorvDialog::OnInitDialog();
    m_ui->ctl1028->LoadBitmaps(158, 160, 0, 163);
    m_ui->ctl1029->LoadBitmaps(204, 205, 0, 206);
    m_ui->ctl1072->LoadBitmaps(211, 214, 0, 213);
    for (CTransparentBitmapButton* lamp : {m_ui->ctl1044, m_ui->ctl1045, m_ui->ctl1046}) {
        lamp->LoadBitmaps(209, 0, 0, 208);
    }
    for (QLabel* label : {m_ui->ctl1071, m_ui->ctl1069, m_ui->ctl1070}) {
        QFont bold = label->font();
        bold.setWeight(QFont::Bold);
        label->setFont(bold);
    }

    // The list keeps the file's path even when it did not load, so that a successful
    // opening can save the port there.
    const bool loaded = m_defaultList.Load(m_session.folder + DefaultPortFileName, false, false) == 0;
    const std::string defaultPort = loaded ? m_defaultList.Get(0) : std::string();

    for (const std::string& name : ListComPorts()) {
        m_ui->ctl1064->addItem(QString::fromStdString(name));
    }
    if (m_ui->ctl1064->count() > 0) {
        // Prefix match without regard to case, as a list box's search does.
        const int found = m_ui->ctl1064->findText(FromWin1252(defaultPort), Qt::MatchStartsWith);
        m_ui->ctl1064->setCurrentIndex(found >= 0 ? found : 0);
    }

    m_performanceId = "0";
    m_ui->ctl1029->setEnabled(false);
}

void DlMenu::ShowStatus(const QString& text)
{
    HideStatus();
    m_ui->ctl1063->setText(text);
    m_ui->ctl1063->show();
    m_statusBlink.start();
}

void DlMenu::HideStatus()
{
    m_statusBlink.stop();
    m_ui->ctl1063->hide();
}

void DlMenu::OnTimer()
{
    m_ui->ctl1063->setVisible(!m_ui->ctl1063->isVisible());
}

void DlMenu::OnPortSelChange()
{
    m_port.SignalPortChanged();
}

void DlMenu::OnCancel()
{
    setEnabled(false);
    HideStatus();
    // A flow waiting on the terminal sees this, closes the port and returns; the modal
    // run ends once it has.
    m_port.RequestCancel();
    EndDialog(Rejected);
}

void DlMenu::OnImprimer()
{
    const std::string url = TicketListUrl(m_session.endpoints.production, m_performanceId,
                                          m_session.login, m_session.password);
    OpenInBrowser(QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::StrictMode));
}

std::string DlMenu::SelectedPort() const
{
    return m_ui->ctl1064->currentIndex() >= 0 ? ToWin1252(m_ui->ctl1064->currentText()) : std::string();
}

std::string DlMenu::RunWebExchange(int32_t operation, const std::string& id)
{
    return ::RunWebExchange(this, m_session.endpoints, m_session.testMode, operation, m_session.login,
                            m_session.password, id, std::string());
}

bool DlMenu::UploadBatch(const std::vector<std::string>& identifiers)
{
    // The upload's batches go out between two lines of the terminal's dialogue, with no busy
    // dialog; the console keeps painting meanwhile and the operator's input waits.
    return RunKeepingWindowsLive([&] {
               return WebExchange(m_session.endpoints, m_session.testMode, OpUploadChecks, m_session.login,
                                  m_session.password, std::string(), UploadQuery(identifiers));
           })
           == Token::ProcessOk;
}

// The login dialog is blocked behind this modal console: focus handed to it would leave the
// keyboard dead until a click. It stays here, on the button that starts the next run, and
// never falls to the port list, where Enter would end the console.
void DlMenu::KeepKeyboardFocus()
{
    activateWindow();
    m_ui->ctl1028->setFocus();
}

void DlMenu::SetLamp(CTransparentBitmapButton* lamp, bool on)
{
    lamp->setEnabled(on);
}

void DlMenu::LampsOff()
{
    for (CTransparentBitmapButton* lamp : {m_ui->ctl1044, m_ui->ctl1045, m_ui->ctl1046}) {
        SetLamp(lamp, false);
    }
}

void DlMenu::HideProgress()
{
    m_ui->ctl1065->hide();
}
