#pragma once

#include "console/DlMenu.h"

#include "MessageBoxRecorder.h"
#include "SimClock.h"
#include "TerminalSim.h"
#include "TestService.h"
#include "console/Browser.h"

#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The fixture's data: an event, one of its performances and that performance's base as the
// service holds them, and the checks a terminal holds.
inline const std::string EventEntry = "Op\xE9ra;2";
inline const std::string PerformanceEntry = "010320252030;77";
inline const std::vector<std::string> Checks = {"A1;0", "B2;1", "C3;0"};
// Folded on the way to the terminal: the header loses its first field.
inline const std::vector<std::string> BaseSent = {"Opera 1 mars", "T1;Elise;A1", "T2;Zoe;B2"};

// A terminal of the version, holding the checks or none, with its faults.
TerminalSimOptions Terminal(int version, bool withChecks, int errAt = 0, int silenceFrom = 0);

// The service of the whole test program, started on first use.
TestService& Service();

enum class Flow { Evenement, Vidange };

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

// How many of this process's descriptors are open on the file, gone or not.
int DescriptorsOn(const std::string& path);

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
    // The operations the service was asked for, in order, with their id; probes (no
    // operation) aside.
    std::vector<std::string> Requests();
    // Whether the console holds no descriptor on the terminal's port (the simulator keeps
    // one of its own until it hangs up).
    static bool PortClosed(const TerminalSim& terminal);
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
