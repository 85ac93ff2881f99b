/*
 * Qt dialog that implements LoginView over its widgets and leaves the login decisions to
 * LoginFlow: widget signals call the flow, and the flow calls back through the view methods, which
 * convert text between Windows-1252 and Qt strings. Tasks from other threads reach the widgets
 * through the UI queue, and closing stops the probe before the dialog ends.
 */
#include "qt/CDlAccueil.h"

#include "qt/CTransparentBitmapButton.h"
#include "qt/MessageBox.h"
#include "qt/WorkOffThread.h"
#include "qt/Win1252.h"
#include "ui_dialog102.h"

#include <QCoreApplication>

#include <utility>

CDlAccueil::CDlAccueil(LoginContext context, QWidget* parent)
    : CMorvDialog(ResourceIds::Login::kTemplate, parent)
    , m_ui(std::make_unique<Ui::Dialog102>())
    , m_runConsole(std::move(context.runConsole))
    , m_flow(*this, LoginSetup{std::move(context.folder), std::move(context.commandLine),
                               std::move(context.endpoints), context.probePeriod})
{
    // The flow was built before the widgets existed; that holds only because it touches the view
    // from Start onward.
    m_ui->setupUi(this);
    connect(m_ui->loginEdit, &QLineEdit::textChanged, this, [this] { m_flow.UpdateValider(); });
    connect(m_ui->passwordEdit, &QLineEdit::textChanged, this, [this] { m_flow.UpdateValider(); });
    connect(m_ui->validerButton, &QPushButton::clicked, this, [this] { m_flow.OnValider(); });
}

CDlAccueil::~CDlAccueil() = default;

void CDlAccueil::OnInitDialog()
{
    CMorvDialog::OnInitDialog();
    m_ui->validerButton->LoadBitmaps(ResourceIds::Login::kValiderButtonPictures);
    m_flow.Start();
}

std::string CDlAccueil::Login()
{
    return ToWin1252(m_ui->loginEdit->text());
}

std::string CDlAccueil::Password()
{
    return ToWin1252(m_ui->passwordEdit->text());
}

bool CDlAccueil::KeepPassword()
{
    return m_ui->keepPassword->isChecked();
}

void CDlAccueil::SetLogin(const std::string& text)
{
    m_ui->loginEdit->setText(FromWin1252(text));
}

void CDlAccueil::SetPassword(const std::string& text)
{
    m_ui->passwordEdit->setText(FromWin1252(text));
}

void CDlAccueil::SetKeepPassword(bool keep)
{
    m_ui->keepPassword->setChecked(keep);
}

void CDlAccueil::SetCaption(const std::string& text)
{
    setWindowTitle(FromWin1252(text));
}

void CDlAccueil::EnableValider(bool enabled)
{
    m_ui->validerButton->setEnabled(enabled);
}

void CDlAccueil::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon)
{
    ::ShowMessage(this, FromWin1252(text), FromWin1252(caption), icon);
}

std::string CDlAccueil::RunQuiet(std::function<std::string()> work)
{
    return ::RunQuiet(std::move(work));
}

void CDlAccueil::RunConsole(const ConsoleSession& session)
{
    if (m_runConsole) {
        m_runConsole(this, session);
    }
}

void CDlAccueil::HideAndClose()
{
    hide();
    // Going through OnCancel stops the probe before the dialog ends.
    OnCancel();
}

void CDlAccueil::Post(std::function<void()> task)
{
    m_toUi.Post(std::move(task));
}

void CDlAccueil::WaitWhileHandlingEvents(const std::function<bool()>& done)
{
    while (!done()) {
        // Blocks until an event arrives instead of spinning; done must turn true through an event,
        // such as a posted task.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void CDlAccueil::OnOK()
{ }

void CDlAccueil::OnCancel()
{
    // StopProbe handles events, so a close during it could come back here and stop and end a
    // second time.
    if (m_stopping) {
        return;
    }
    m_stopping = true;
    // No input reaches the flow while StopProbe handles events.
    setEnabled(false);
    m_flow.StopProbe();
    EndDialog(Rejected);
}
