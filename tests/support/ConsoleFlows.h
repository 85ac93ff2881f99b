#pragma once

#include "qt/DlMenu.h"

#include "FlowFixture.h"
#include "MessageBoxRecorder.h"
#include "SimClock.h"
#include "TerminalSim.h"
#include "TestService.h"
#include "qt/Browser.h"

#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The service of the whole test program, started on first use.
TestService& Service();

// What the operator does in a list choice: nothing expected (no dialog), give up, or pick
// the line that reads so.
struct Pick
{
    bool shown = false;
    QString line;
};
inline const Pick NotShown{};
inline const Pick Cancelled{true, {}};
inline const Pick Opera{true, QStringLiteral("Opéra")};
inline const Pick FirstOfMarch{true, QStringLiteral("01/03/2025   20:30")};

// Polls from the event loop until `condition` holds, then acts once; dropped silently when
// the test ends first.
void WaitUntilThen(std::function<bool()> condition, std::function<void()> action, int remainingMs = 10000);

// The console of one test, over the program's service and a terminal-sim on COM7, in a
// ports folder of the test program's own (DADUDEZ_PORTS_DIR).
class ConsoleFlows : public testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static std::string& PortsFolder();

    void SetUp() override;
    void TearDown() override;

    // A terminal-sim linked as the port name; it answers until destroyed.
    std::unique_ptr<TerminalSim> LinkTerminal(TerminalSimOptions options, const std::string& name);
    void StartTerminal(TerminalSimOptions options);
    // terminalClock: times the port's waits and the terminal's windows (null: the real clock).
    DlMenu& OpenConsole(Clock* terminalClock = nullptr);
    // The console with the port and the terminal's windows on virtual time, for the tests
    // that only need the order of events: each wait lets the terminal on COM7 answer first.
    DlMenu& OpenConsoleOnVirtualTime();

    template <class T>
    T* Control(const char* name)
    {
        return m_console->findChild<T*>(QString::fromLatin1(name));
    }

    static void AnswerList(const QString& caption, const Pick& pick);
    void Run(Flow flow, const Pick& event = Opera, const Pick& performance = FirstOfMarch);
    // Another entry of the port list is selected, as the list signals a choice of the
    // operator's, whether or not the list is enabled.
    void SelectPort(const QString& name);
    // The operator opens the port list with the mouse and, a moment later, clicks the
    // entry; a disabled list does not open.
    void ClickPort(const QString& name);
    // The operator clicks the console's close box.
    void ClickCloseBox();

    // Whether the control is enabled as far as the console goes: a closed console is
    // disabled as a whole.
    bool Enabled(const char* name);
    std::array<bool, 3> Lamps();
    // The operations the service was asked for, in order, with their id; probes aside.
    std::vector<std::string> Requests() { return ::Requests(Service()); }
    // The state every flow ends in, whatever happened.
    void ExpectFlowEnded();

    std::string m_folder;
    std::unique_ptr<TerminalSim> m_terminal;
    SimClock m_virtualTime;
    std::unique_ptr<DlMenu> m_console;
    MessageBoxRecorder m_boxes;
    std::vector<QUrl> m_opened;
    UrlOpener m_previousOpener;
};
