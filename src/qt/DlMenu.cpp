/*
 * Shows the console window that ConsoleFlow drives. The constructor wires the template's buttons
 * and port list to the flow, and OnInitDialog loads the pictures and starts it. The view methods
 * turn the flow's calls into widget changes, converting Windows-1252 text to and from QString.
 * Lists, messages and web work run in modal helpers owned by this dialog.
 */
#include "qt/DlMenu.h"

#include "qt/Browser.h"
#include "qt/ChooseFromList.h"
#include "flows/UiClocks.h"
#include "qt/CTransparentBitmapButton.h"
#include "qt/MessageBox.h"
#include "qt/WorkOffThread.h"
#include "qt/Win1252.h"
#include "ui_dialog141.h"

#include <utility>

namespace {

// A function rather than a member initialiser, so that the widgets exist before m_bar and
// m_progress, built just after, take the template's progress bar.
std::unique_ptr<Ui::Dialog141> SetUpTemplate(QDialog* dialog)
{
    auto ui = std::make_unique<Ui::Dialog141>();
    ui->setupUi(dialog);
    return ui;
}

}  // namespace

// Member order matters: the flow takes the progress wrapper, which wraps the bar from the template
// set up first.
DlMenu::DlMenu(ConsoleSession session, QWidget* parent, Clock& terminalClock)
    : CMorvDialog(ResourceIds::Console::kTemplate, parent)
    , m_ui(SetUpTemplate(this))
    , m_bar(m_ui->progressBar)
    , m_progress(m_bar)
    , m_flow(*this, m_progress, std::move(session), terminalClock)
{
    // Each tick flips the status text's visibility, so one period shows it and the next hides it.
    m_statusBlink.setInterval(UiClocks::kStatusBlinkPeriodMs);
    connect(&m_statusBlink, &QTimer::timeout, this, &DlMenu::OnTimer);
    connect(m_ui->eventButton, &QPushButton::clicked, this, &DlMenu::OnEvenement);
    connect(m_ui->printButton, &QPushButton::clicked, this, &DlMenu::OnImprimer);
    connect(m_ui->drainButton, &QPushButton::clicked, this, &DlMenu::OnVidange);
    // activated is the operator's choice only: the selection made at start-up is not a
    // change of port.
    connect(m_ui->portList, &QComboBox::activated, this, [this] { m_flow.OnPortChanged(); });
}

DlMenu::~DlMenu() = default;

void DlMenu::OnInitDialog()
{
    CMorvDialog::OnInitDialog();
    m_ui->eventButton->LoadBitmaps(ResourceIds::Console::kEventButtonPictures);
    m_ui->printButton->LoadBitmaps(ResourceIds::Console::kPrintButtonPictures);
    m_ui->drainButton->LoadBitmaps(ResourceIds::Console::kDrainButtonPictures);
    m_ui->lampConnected->LoadBitmaps(ResourceIds::Console::kLampConnectedPictures);
    m_ui->lampServiceUpdated->LoadBitmaps(ResourceIds::Console::kLampServiceUpdatedPictures);
    m_ui->lampTerminalUpdated->LoadBitmaps(ResourceIds::Console::kLampTerminalUpdatedPictures);
    for (QLabel* label : {m_ui->eventCaption, m_ui->portCaption, m_ui->statusCaption}) {
        QFont bold = label->font();
        bold.setWeight(QFont::Bold);
        label->setFont(bold);
    }
    // Last, so that the flow's first calls find the buttons and lamps with their pictures loaded.
    m_flow.Start();
}

void DlMenu::OnCancel()
{
    // Disabled first, so no button or key reaches the flow while OnClose winds it down; the dialog
    // ends only after.
    setEnabled(false);
    m_flow.OnClose();
    EndDialog(Rejected);
}

void DlMenu::OnTimer()
{
    m_ui->statusText->setVisible(!m_ui->statusText->isVisible());
}

CTransparentBitmapButton* DlMenu::Lamp(Stage stage) const
{
    // Any stage not named in the cases, TerminalUpdated included, gets the terminal lamp.
    switch (stage) {
    case Stage::TerminalConnected:
        return m_ui->lampConnected;
    case Stage::RemoteUpdated:
        return m_ui->lampServiceUpdated;
    case Stage::TerminalUpdated:
        break;
    }
    return m_ui->lampTerminalUpdated;
}

void DlMenu::SetLamp(Stage stage, bool on)
{
    // A lamp is lit by enabling it; disabled, it shows its disabled picture if it has one.
    Lamp(stage)->setEnabled(on);
}

void DlMenu::ShowStatus(const std::string& text)
{
    // Stopping and hiding first restarts the blink from a visible phase, whatever state the last
    // status left.
    HideStatus();
    m_ui->statusText->setText(FromWin1252(text));
    m_ui->statusText->show();
    m_statusBlink.start();
}

void DlMenu::HideStatus()
{
    m_statusBlink.stop();
    m_ui->statusText->hide();
}

void DlMenu::HideProgress()
{
    m_progress.Hide();
}

void DlMenu::EnableEvent(bool enabled)
{
    m_ui->eventButton->setEnabled(enabled);
}

void DlMenu::EnableDrain(bool enabled)
{
    m_ui->drainButton->setEnabled(enabled);
}

void DlMenu::EnablePrint(bool enabled)
{
    m_ui->printButton->setEnabled(enabled);
}

void DlMenu::EnablePortList(bool enabled)
{
    m_ui->portList->setEnabled(enabled);
}

void DlMenu::ShowPorts(const std::vector<std::string>& names, std::size_t selected)
{
    // Names are appended to what the list holds; a selected index past the end leaves the current
    // index unchanged.
    for (const std::string& name : names) {
        m_ui->portList->addItem(FromWin1252(name));
    }
    if (selected < names.size()) {
        m_ui->portList->setCurrentIndex(static_cast<int>(selected));
    }
}

std::string DlMenu::SelectedPort()
{
    // An empty string stands for no port when the list has no current entry.
    return m_ui->portList->currentIndex() >= 0 ? ToWin1252(m_ui->portList->currentText()) : std::string();
}

void DlMenu::ShowEvent(const std::string& label)
{
    m_ui->eventText->setText(FromWin1252(label));
}

void DlMenu::ShowPerformance(const std::string& dateTime)
{
    m_ui->performanceText->setText(FromWin1252(dateTime));
}

void DlMenu::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon)
{
    ::ShowMessage(this, FromWin1252(text), FromWin1252(caption), icon);
}

std::optional<std::size_t> DlMenu::ChooseFromList(const std::string& title,
                                                  const std::vector<std::string>& lines)
{
    return ::ChooseFromList(this, lines, FromWin1252(title));
}

std::string DlMenu::RunBusy(std::function<std::string()> work)
{
    return ::RunBusy(this, std::move(work));
}

std::string DlMenu::RunQuiet(std::function<std::string()> work)
{
    return ::RunQuiet(std::move(work));
}

void DlMenu::OpenUrl(const std::string& url)
{
    OpenInBrowser(QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::StrictMode));
}

void DlMenu::SetFlowRunning(bool running)
{
    if (running) {
        m_keyShield.Raise();
    } else {
        m_keyShield.Lower();
    }
}

// The login dialog is blocked behind this modal console: focus handed to it would leave the
// keyboard dead until a click. It stays here, on the button that starts the next run, and
// never falls to the port list, where Enter would end the console.
void DlMenu::KeepKeyboardFocus()
{
    // The window is activated first, since focus given to a widget of an inactive window does not
    // receive the keyboard.
    activateWindow();
    m_ui->eventButton->setFocus();
}
