#include "qt/CDlAccueil.h"

#include "qt/CTransparentBitmapButton.h"
#include "qt/MessageBox.h"
#include "qt/WorkOffThread.h"
#include "qt/Win1252.h"
#include "ui_dialog102.h"

#include <QCoreApplication>

#include <utility>

CDlAccueil::CDlAccueil(LoginContext context, QWidget* parent)
    : CMorvDialog(kTemplateId, parent)
    , m_ui(std::make_unique<Ui::Dialog102>())
    , m_runConsole(std::move(context.runConsole))
    , m_flow(*this, LoginSetup{std::move(context.folder), std::move(context.commandLine),
                               std::move(context.endpoints), context.probePeriod})
{
    m_ui->setupUi(this);
    connect(m_ui->ctl1003, &QLineEdit::textChanged, this, [this] { m_flow.UpdateValider(); });
    connect(m_ui->ctl1004, &QLineEdit::textChanged, this, [this] { m_flow.UpdateValider(); });
    connect(m_ui->ctl1028, &QPushButton::clicked, this, [this] { m_flow.OnValider(); });
}

CDlAccueil::~CDlAccueil() = default;

void CDlAccueil::OnInitDialog()
{
    CMorvDialog::OnInitDialog();
    m_ui->ctl1028->LoadBitmaps(156, 157, 0, 164);
    m_flow.Start();
}

std::string CDlAccueil::Login()
{
    return ToWin1252(m_ui->ctl1003->text());
}

std::string CDlAccueil::Password()
{
    return ToWin1252(m_ui->ctl1004->text());
}

bool CDlAccueil::KeepPassword()
{
    return m_ui->ctl1045->isChecked();
}

void CDlAccueil::SetLogin(const std::string& text)
{
    m_ui->ctl1003->setText(FromWin1252(text));
}

void CDlAccueil::SetPassword(const std::string& text)
{
    m_ui->ctl1004->setText(FromWin1252(text));
}

void CDlAccueil::SetKeepPassword(bool keep)
{
    m_ui->ctl1045->setChecked(keep);
}

void CDlAccueil::SetCaption(const std::string& text)
{
    setWindowTitle(FromWin1252(text));
}

void CDlAccueil::EnableValider(bool enabled)
{
    m_ui->ctl1028->setEnabled(enabled);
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
    OnCancel();
}

void CDlAccueil::Post(std::function<void()> task)
{
    m_toUi.Post(std::move(task));
}

void CDlAccueil::WaitWhileHandlingEvents(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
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
    m_flow.StopProbe();
    EndDialog(Rejected);
}
