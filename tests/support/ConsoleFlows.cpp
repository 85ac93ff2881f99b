/*
 * Builds the fixture for console tests. The suite makes a private ports folder and exports it
 * through DADUDEZ_PORTS_DIR; each test resets the shared service's data, writes a default port
 * file naming COM7 into a fresh folder, and swaps in a URL opener that records each URL. Terminal
 * simulators are linked into the ports folder under a port name, and the console checks on opening
 * that COM7 is selected. Answers to the modal list dialogs are registered before the button click
 * that opens them, and TearDown cancels those still pending before destroying the console.
 */
#include "ConsoleFlows.h"

#include "ModalHelper.h"
#include "qt/DlListClick.h"
#include "qt/CTransparentBitmapButton.h"
#include "terminal/SteadyClock.h"
#include "qt/MessagePump.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TestService& Service()
{
    // A function-local static: built on the first call and shared by every test of the program.
    static TestService service;
    return service;
}

namespace {

void PollThen(std::function<bool()> condition, std::function<void()> action, int remainingMs, int generation)
{
    // A generation other than the one captured when the wait began means the pending answers were
    // reset since; the chain stops without acting or failing.
    if (generation != PendingAnswersGeneration()) {
        return;
    }
    if (condition()) {
        action();
        return;
    }
    if (remainingMs <= 0) {
        ADD_FAILURE() << "the awaited state never came";
        return;
    }
    // Reschedules itself every 10 ms with 10 ms less left, so the default 10000 ms allows about
    // 1000 polls before the failure is reported.
    QTimer::singleShot(10, [=] { PollThen(condition, action, remainingMs - 10, generation); });
}

}  // namespace

void WaitUntilThen(std::function<bool()> condition, std::function<void()> action, int remainingMs)
{
    PollThen(std::move(condition), std::move(action), remainingMs, PendingAnswersGeneration());
}

void ConsoleFlows::SetUpTestSuite()
{
    InstallMessagePump();
    std::string folder = (fs::temp_directory_path() / "dadudez-flows-ports-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place with a unique name, which is why the string's own
    // buffer is passed.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    PortsFolder() = folder;
    // The 1 overwrites any value inherited from the environment.
    setenv("DADUDEZ_PORTS_DIR", folder.c_str(), 1);
}

void ConsoleFlows::TearDownTestSuite()
{
    std::error_code ignored;
    fs::remove_all(PortsFolder(), ignored);
}

std::string& ConsoleFlows::PortsFolder()
{
    static std::string folder;
    return folder;
}

void ConsoleFlows::SetUp()
{
    ResetServiceData(Service());
    m_folder = Service().NewFolder();
    std::ofstream(m_folder + ConsoleFlow::kDefaultPortFileName, std::ios::binary) << "COM7\r\n";
    // The previous opener is kept for TearDown to restore; the lambda captures this, so it must be
    // removed before the fixture is destroyed.
    m_previousOpener = SetUrlOpener([this](const QUrl& url) { m_opened.push_back(url); });
}

void ConsoleFlows::TearDown()
{
    // Pending answers are cancelled first, so none of their callbacks runs against a console that
    // is then destroyed.
    CancelPendingModalAnswers();
    m_console.reset();
    SetUrlOpener(m_previousOpener);
    if (m_terminal) {
        m_terminal->Stop();
    }
}

std::unique_ptr<TerminalSim> ConsoleFlows::LinkTerminal(TerminalSimOptions options, const std::string& name)
{
    auto terminal = std::make_unique<TerminalSim>(std::move(options));
    std::string error;
    // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function with a
    // value; the terminal is returned even when starting or linking failed.
    EXPECT_TRUE(terminal->Start(error)) << error;
    EXPECT_TRUE(terminal->LinkAs(PortsFolder(), name, error)) << error;
    return terminal;
}

void ConsoleFlows::StartTerminal(TerminalSimOptions options)
{
    m_terminal = LinkTerminal(std::move(options), "COM7");
}

DlMenu& ConsoleFlows::OpenConsole(Clock* terminalClock)
{
    m_console = std::make_unique<DlMenu>(
        ConsoleSession{m_folder, TestService::Login, TestService::Password, false, Service().GetEndpoints()},
        nullptr, terminalClock != nullptr ? *terminalClock : SteadyClock::Instance());
    m_console->show();
    EXPECT_EQ(Control<QComboBox>("portList")->currentText(), QStringLiteral("COM7"));
    return *m_console;
}

DlMenu& ConsoleFlows::OpenConsoleOnVirtualTime()
{
    // Only a terminal started before this call is watched; one started later must be watched by
    // the caller, as the soak test does.
    if (m_terminal) {
        m_virtualTime.Watch(*m_terminal);
    }
    return OpenConsole(&m_virtualTime);
}

void ConsoleFlows::AnswerList(const QString& caption, const Pick& pick)
{
    // With NotShown nothing is registered, so an unexpected dialog gets no answer.
    if (!pick.shown) {
        return;
    }
    WhenModalWidget(
        [caption](QWidget* widget) {
            // Matched by type and window title, so the two list choices of one flow each get their
            // own answer.
            return qobject_cast<DlListClick*>(widget) != nullptr && widget->windowTitle() == caption;
        },
        [pick](QWidget* widget) {
            // An empty line stands for Cancelled: Escape closes the dialog without a choice.
            if (pick.line.isEmpty()) {
                QTest::keyClick(widget, Qt::Key_Escape);
                return;
            }
            auto* rows = widget->findChild<QListWidget*>(QStringLiteral("entryList"));
            const auto found = rows->findItems(pick.line, Qt::MatchExactly);
            // Exactly one row must read the line, or the choice would be ambiguous.
            ASSERT_EQ(found.size(), 1) << pick.line.toStdString();
            rows->setCurrentItem(found.first());
            widget->findChild<CTransparentBitmapButton*>(QStringLiteral("okButton"))->click();
        },
        "DlListClick", 10000);
}

void ConsoleFlows::Run(Flow flow, const Pick& event, const Pick& performance)
{
    // Both answers are registered before the click, so they are already waiting when the click
    // opens the dialogs.
    if (flow == Flow::Evenement) {
        AnswerList(QStringLiteral("Choix de l'évènement"), event);
        AnswerList(QStringLiteral("Choix de la représentation"), performance);
    }
    Control<CTransparentBitmapButton>(flow == Flow::Evenement ? "eventButton" : "drainButton")->click();
}

void ConsoleFlows::SelectPort(const QString& name)
{
    auto* ports = Control<QComboBox>("portList");
    const int index = ports->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    ports->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt emits only for a choice made by the
    // user, so it is emitted by hand, enabled or not.
    emit ports->activated(index);
}

void ConsoleFlows::ClickPort(const QString& name)
{
    auto* ports = Control<QComboBox>("portList");
    QTest::mouseClick(ports, Qt::LeftButton);
    QAbstractItemView* list = ports->view();
    // A disabled combo box does not open its list, so there is nothing to click.
    if (!list->isVisible()) {
        return;
    }
    const int index = ports->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    // An open list ignores a click that comes within a double-click's time of the one
    // that opened it.
    const QPointer<QAbstractItemView> open(list);
    // The QPointer becomes null if the view is destroyed before the timer fires, so a closed
    // console is never touched.
    QTimer::singleShot(QApplication::doubleClickInterval() + 50, [open, index] {
        if (open && open->isVisible()) {
            const QPoint entry = open->visualRect(open->model()->index(index, 0)).center();
            QTest::mouseClick(open->viewport(), Qt::LeftButton, {}, entry);
        }
    });
}

void ConsoleFlows::ClickCloseBox()
{
    // What the window manager sends for a click on the close box.
    m_console->close();
}

bool ConsoleFlows::Enabled(const char* name)
{
    // isEnabledTo checks the widget and its parents up to, but not including, the console.
    return Control<QWidget>(name)->isEnabledTo(m_console.get());
}

std::array<bool, 3> ConsoleFlows::Lamps()
{
    // Ordered connected, service updated, terminal updated, as in the Off, Greeted, Uploaded and
    // AllGreen arrays.
    return {Enabled("lampConnected"), Enabled("lampServiceUpdated"), Enabled("lampTerminalUpdated")};
}

void ConsoleFlows::ExpectFlowEnded()
{
    EXPECT_TRUE(Enabled("eventButton"));
    EXPECT_TRUE(Enabled("drainButton"));
    EXPECT_TRUE(Enabled("portList"));
    EXPECT_TRUE(Control<QLabel>("statusText")->isHidden());
    EXPECT_TRUE(Control<QProgressBar>("progressBar")->isHidden());
    if (m_terminal) {
        // Checked only when a terminal was started.
        EXPECT_TRUE(PortClosed(*m_terminal));
    }
}
