/*
 * Drives the console's flows end to end against a simulated ticket service and a simulated
 * terminal. Each test then checks the requests made, the message boxes, the lamps, the labels and
 * what the terminal holds. VersionedFlows runs the successful choice and drain flows for terminal
 * versions 1 and 2. Two tests follow one slow upload and one whole run from the login.
 * FlowFailures runs a table of failing cases through one test. Every test starts the terminal
 * before it opens the console and runs a flow.
 */
#include "qt/DlMenu.h"
#include "qt/CDlAccueil.h"
#include "qt/CTransparentBitmapButton.h"

#include "ConsoleFlows.h"
#include "FlowMessages.h"
#include "ModalHelper.h"
#include "PaintCounter.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The parameter is the terminal version, 1 or 2.
class VersionedFlows : public ConsoleFlows, public testing::WithParamInterface<int>
{ };

TEST_P(VersionedFlows, dadudeznisationUploadsChecksAndDownloadsTheChosenPerformancesBase)
{
    // With true as Terminal's second argument every case here sends the 61 upload of A1 and C3;
    // with false none does.
    StartTerminal(Terminal(GetParam(), true));
    DlMenu& console = OpenConsoleOnVirtualTime();
    Run(Flow::Evenement);

    // In order: the event list (31), the performances of event 2 (41 2), the upload (61 A1_C3) and
    // the base of performance 77 (51 77). The upload thus comes after both choices and before the
    // base download.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"31", "41 2", "61 A1_C3", "51 77"}));
    EXPECT_EQ(Service().Sim().UploadedIds(), (std::vector<std::string>{"A1", "C3"}));
    const auto base = m_terminal->Base();
    ASSERT_TRUE(base.has_value());
    EXPECT_EQ(base->count, "2");
    std::vector<std::string> expected = BaseSent;
    // Version 1 receives BaseSent as it stands; version 2 also receives the chosen event and
    // performance lines.
    if (GetParam() == 2) {
        // The chosen entries go as they were chosen, accents included, after the header.
        expected.insert(expected.begin() + 1, {EventEntry, PerformanceEntry});
    }
    EXPECT_EQ(base->lines, expected);
    EXPECT_EQ(m_terminal->UploadsConfirmed(), 1);
    EXPECT_TRUE(SameBoxes(m_boxes.Messages(), {Success})) << Describe(m_boxes.Messages());
    // All three lamps lit: connected, service updated and terminal updated, in the order the login
    // test names them.
    EXPECT_EQ(Lamps(), (std::array<bool, 3>{true, true, true}));
    ExpectFlowEnded();

    EXPECT_EQ(Control<QLabel>("eventText")->text(), QStringLiteral("Opéra"));
    EXPECT_EQ(Control<QLabel>("performanceText")->text(), QStringLiteral("01/03/2025   20:30"));
    EXPECT_EQ(console.PerformanceId(), "77");
    // Printing opens exactly one address: the ticket list of performance 77 on the production
    // endpoint, with the login and password as query values.
    auto* imprimer = Control<CTransparentBitmapButton>("printButton");
    ASSERT_TRUE(imprimer->isEnabled());
    imprimer->click();
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].toEncoded().toStdString(),
              Service().GetEndpoints().production + "/web/getListeBilletsPdf.php4?idRep=77&login="
                  + TestService::Login + "&password=" + TestService::Password);
}

TEST_P(VersionedFlows, drainUploadsChecksThenEmptiesTheTerminalSilently)
{
    StartTerminal(Terminal(GetParam(), true));
    OpenConsoleOnVirtualTime();
    Run(Flow::Vidange);

    // The drain sends only the upload and writes an empty base: count 0, with one "empty" line for
    // version 1 and three "-" lines for version 2.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"61 A1_C3"}));
    const auto base = m_terminal->Base();
    ASSERT_TRUE(base.has_value());
    EXPECT_EQ(base->count, "0");
    const std::vector<std::string> drained =
        GetParam() == 1 ? std::vector<std::string>{"empty"} : std::vector<std::string>{"-", "-", "-"};
    EXPECT_EQ(base->lines, drained);
    // A successful drain shows no box at all, where the choice flow shows Success.
    EXPECT_TRUE(m_boxes.Messages().empty()) << Describe(m_boxes.Messages());
    EXPECT_EQ(Lamps(), (std::array<bool, 3>{true, true, true}));
    ExpectFlowEnded();
}

// The upload's batches go out from the UI thread, in the middle of the terminal's dialogue:
// while the service takes its time the console keeps painting and its timers run, and the
// operator's close waits refused, as behind the busy dialog; the drain then ends normally.
TEST_F(ConsoleFlows, slowUploadBatchKeepsTheConsolePaintingAndRefusesItsClose_Mended)
{
    // The 1500 ms delay on operation 61 holds the upload batch open long enough for the 50 ms
    // watch to tick many times inside it.
    Service().Sim().AddFault({.operation = 61, .delay = std::chrono::milliseconds(1500)});
    StartTerminal(Terminal(1, true));
    DlMenu& console = OpenConsole();
    PaintCounter paints;
    console.installEventFilter(&paints);
    // -1 means the batch was not seen yet; the first tick inside it sets the value.
    int ticksDuringTheBatch = 0;
    int paintsBeforeTheBatch = -1;
    QTimer watch;
    watch.setInterval(50);
    // A tick counts only while the batch is pending: the 61 request is logged but nothing is
    // uploaded yet.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const auto requests = Requests();
        const bool batchPending = std::find(requests.begin(), requests.end(), "61 A1_C3") != requests.end()
                                  && Service().Sim().UploadedIds().empty();
        if (!batchPending) {
            return;
        }
        // Only the first tick acts. It records the paint count, asks for a repaint, then sends
        // Escape and a close, neither of which may end the console while the batch runs.
        if (ticksDuringTheBatch++ == 0) {
            paintsBeforeTheBatch = paints.count;
            console.update();
            QTest::keyClick(&console, Qt::Key_Escape);
            console.close();
        }
    });
    watch.start();
    // The watch ticks only if Run's waits keep handling the UI thread's events, since nothing else
    // does meanwhile.
    Run(Flow::Vidange);
    watch.stop();
    const int paintsAfterTheBatch = paints.count;
    console.removeEventFilter(&paints);

    // More than five ticks shows that events kept flowing through the 1.5 s delay. More paints
    // than at the first tick shows that the console repainted during it.
    EXPECT_GT(ticksDuringTheBatch, 5);
    EXPECT_GT(paintsAfterTheBatch, paintsBeforeTheBatch);
    EXPECT_EQ(Service().Sim().UploadedIds(), (std::vector<std::string>{"A1", "C3"}));
    EXPECT_EQ(Lamps(), (std::array<bool, 3>{true, true, true}));
    // Still visible: neither the Escape nor the close sent during the batch ended the console.
    EXPECT_TRUE(console.isVisible());
    ExpectFlowEnded();
}

TEST_F(ConsoleFlows, runsFromTheLoginThroughADrainToTheEnd)
{
    StartTerminal(Terminal(2, true));
    // The last member is how the login shows the console, modally and over itself. The test
    // reaches both dialogs only through WhenModal handlers.
    LoginContext context{m_folder, "", Service().GetEndpoints(), std::chrono::milliseconds(50),
                         [](QWidget* owner, const ConsoleSession& session) {
                             DlMenu console(session, owner);
                             return console.exec();
                         }};
    CDlAccueil login(std::move(context));
    std::array<bool, 3> lamps{};
    // Once the login is modal, the handler fills both fields and clicks validate only after the
    // button becomes enabled. It fails if WaitUntil gives up.
    WhenModal<CDlAccueil>([](CDlAccueil* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("loginEdit"))
            ->setText(QString::fromStdString(TestService::Login));
        dialog->findChild<QLineEdit*>(QStringLiteral("passwordEdit"))
            ->setText(QString::fromStdString(TestService::Password));
        auto* valider = dialog->findChild<CTransparentBitmapButton*>(QStringLiteral("validerButton"));
        ASSERT_TRUE(WaitUntil([valider] { return valider->isEnabled(); }));
        valider->click();
    });
    WhenModal<DlMenu>(
        [&lamps](DlMenu* console) {
            // The click runs the drain, and the lamps are read as the drain left them. Escape then
            // closes the console, which lets login.exec return.
            console->findChild<CTransparentBitmapButton*>(QStringLiteral("drainButton"))->click();
            const char* const names[] = {"lampConnected", "lampServiceUpdated", "lampTerminalUpdated"};
            for (std::size_t i = 0; i < lamps.size(); ++i) {
                lamps[i] =
                    console->findChild<CTransparentBitmapButton*>(QString::fromLatin1(names[i]))->isEnabled();
            }
            QTest::keyClick(console, Qt::Key_Escape);
        },
        15000);
    login.exec();

    // Request 21 is the login's; after it comes only the drain's upload.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"21", "61 A1_C3"}));
    EXPECT_EQ(lamps, (std::array<bool, 3>{true, true, true}));
    EXPECT_TRUE(m_boxes.Messages().empty()) << Describe(m_boxes.Messages());
    const auto base = m_terminal->Base();
    ASSERT_TRUE(base.has_value());
    EXPECT_EQ(base->lines, (std::vector<std::string>{"-", "-", "-"}));
    // The login leaves its configuration file in the test folder, and the terminal's port ends
    // closed.
    EXPECT_TRUE(std::filesystem::exists(m_folder + CConfigDadudez::kFileName));
    EXPECT_TRUE(PortClosed(*m_terminal));
}

// Names each instance version1 or version2.
INSTANTIATE_TEST_SUITE_P(Versions, VersionedFlows, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return "version" + std::to_string(info.param);
                         });

// One failing run: the faults set before the terminal starts, the operator's choices, and
// everything expected afterwards.
struct FailureCase
{
    const char* name;
    Flow flow;
    std::function<void()> service;  // faults or fixture changes
    TerminalSimOptions terminal;
    Pick event;
    Pick performance;
    bool closeWhileGreeting;
    std::vector<MessageBoxRequest> boxes;
    std::array<bool, 3> lamps;
    std::vector<std::string> requests;
    // What the terminal holds at the end: nothing received, or the drained base.
    bool terminalWritten;
};

// gtest then prints each case by its name instead of its bytes.
void PrintTo(const FailureCase& test, std::ostream* out)
{
    *out << test.name;
}

class FlowFailures : public ConsoleFlows, public testing::WithParamInterface<FailureCase>
{ };

TEST_P(FlowFailures, reportOnceAndLeaveThePortClosed)
{
    const FailureCase& test = GetParam();
    // An empty function means no fault or change.
    if (test.service) {
        test.service();
    }
    StartTerminal(test.terminal);
    // The operator's close comes in real time; the other cases only need the order of events.
    DlMenu& console = test.closeWhileGreeting ? OpenConsole() : OpenConsoleOnVirtualTime();
    // The close box is clicked once the status asks for the terminal and the terminal has already
    // heard "<KVZSYN>", checked without waiting.
    if (test.closeWhileGreeting) {
        // Runs inside the flow's own waits, which keep handling the console's events.
        WaitUntilThen(
            [this] {
                auto* status = Control<QLabel>("statusText");
                return status->text() == QStringLiteral("Veuillez connecter le terminal de lecture")
                       && m_terminal->WaitHeard("<KVZSYN>", 1, std::chrono::milliseconds(0));
            },
            [this] { ClickCloseBox(); });
    }
    Run(test.flow, test.event, test.performance);

    EXPECT_TRUE(SameBoxes(m_boxes.Messages(), test.boxes)) << Describe(m_boxes.Messages());
    EXPECT_EQ(Lamps(), test.lamps);
    EXPECT_EQ(Requests(), test.requests);
    // terminalWritten is false in every case here, so no failure leaves a base on the terminal.
    EXPECT_EQ(m_terminal->Base().has_value(), test.terminalWritten);
    // None of these failures is tried again, and a close stops the greeting at once.
    const auto heard = m_terminal->LinesHeard();
    EXPECT_LE(std::count(heard.begin(), heard.end(), "<KVZSYN>"), 1);
    ExpectFlowEnded();
    if (test.closeWhileGreeting) {
        EXPECT_TRUE(console.isHidden());
    }
    // Without a chosen performance the console keeps its empty state: id "0", printing disabled
    // and no performance text.
    if (!test.performance.shown || test.performance.line.isEmpty()) {
        EXPECT_EQ(console.PerformanceId(), "0");
        EXPECT_FALSE(Enabled("printButton"));
        EXPECT_EQ(Control<QLabel>("performanceText")->text(), QString());
    }
    // The event label shows the chosen line, or "Aucun" when none was chosen.
    EXPECT_EQ(Control<QLabel>("eventText")->text(),
              test.event.line.isEmpty() ? QStringLiteral("Aucun") : test.event.line);
}

// Each case gives, in order: the name, the flow, the service setup, the terminal options, the
// event and performance picks, whether to close during the greeting, the boxes, the lamps, the
// requests and whether the terminal was written. The requests show where each flow stopped: a
// failure at the event list leaves only 31, and one at the base download ends with 51 77. A
// refused upload lights only the first lamp; failures from the base download on light two.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlowFailures,
    testing::Values(
        FailureCase{"eventListBadLogin",
                    Flow::Evenement,
                    [] { Service().Sim().AddFault({.operation = 31, .contentType = "text/bad_pw"}); },
                    Terminal(1, false),
                    NotShown,
                    NotShown,
                    false,
                    {BadLog},
                    {false, false, false},
                    {"31"},
                    false},
        FailureCase{"eventListEmpty",
                    Flow::Evenement,
                    [] { Service().WriteData("events.txt", ""); },
                    {},
                    NotShown,
                    NotShown,
                    false,
                    {NoEvent},
                    {false, false, false},
                    {"31"},
                    false},
        FailureCase{"eventChoiceCancelled",
                    Flow::Evenement,
                    {},
                    {},
                    Cancelled,
                    NotShown,
                    false,
                    {},
                    {false, false, false},
                    {"31"},
                    false},
        FailureCase{"performanceListServerError",
                    Flow::Evenement,
                    [] { Service().Sim().AddFault({.operation = 41, .contentType = "text/ko"}); },
                    {},
                    Opera,
                    NotShown,
                    false,
                    {ServerError},
                    {false, false, false},
                    {"31", "41 2"},
                    false},
        FailureCase{"performanceListEmpty",
                    Flow::Evenement,
                    [] { Service().WriteData("performances/2.txt", ""); },
                    {},
                    Opera,
                    NotShown,
                    false,
                    {NoPerformance},
                    {false, false, false},
                    {"31", "41 2"},
                    false},
        FailureCase{"performanceChoiceCancelled",
                    Flow::Evenement,
                    {},
                    {},
                    Opera,
                    Cancelled,
                    false,
                    {},
                    {false, false, false},
                    {"31", "41 2"},
                    false},
        FailureCase{"uploadRefused",
                    Flow::Evenement,
                    [] { Service().Sim().AddFault({.operation = 61, .contentType = "text/ko"}); },
                    Terminal(1, true),
                    Opera,
                    FirstOfMarch,
                    false,
                    {UpdateFailed},
                    {true, false, false},
                    {"31", "41 2", "61 A1_C3"},
                    false},
        FailureCase{"ticketBaseUnexpectedAnswer",
                    Flow::Evenement,
                    [] { Service().Sim().AddFault({.operation = 51, .contentType = "text/html"}); },
                    {},
                    Opera,
                    FirstOfMarch,
                    false,
                    {ErrorWeb},
                    {true, true, false},
                    {"31", "41 2", "51 77"},
                    false},
        FailureCase{"ticketBaseCutAfterAGoodUpload",
                    Flow::Evenement,
                    [] { Service().Sim().AddFault({.operation = 51, .cut = SimCut::ContentLength}); },
                    Terminal(1, true),
                    Opera,
                    FirstOfMarch,
                    false,
                    {ConnexionError},
                    {true, true, false},
                    {"31", "41 2", "61 A1_C3", "51 77"},
                    false},
        FailureCase{"ticketBaseCutWithoutCloseNotify_StricterThanProtocol",
                    Flow::Evenement,
                    [] { Service().Sim().AddFault({.operation = 51, .cut = SimCut::Close}); },
                    Terminal(1, true),
                    Opera,
                    FirstOfMarch,
                    false,
                    {ConnexionError},
                    {true, true, false},
                    {"31", "41 2", "61 A1_C3", "51 77"},
                    false},
        FailureCase{"emptyTicketBaseNeverWipesTheTerminal_StricterThanProtocol",
                    Flow::Evenement,
                    [] { Service().WriteData("bases/77.txt", ""); },
                    Terminal(2, false),
                    Opera,
                    FirstOfMarch,
                    false,
                    {UpdateFailed},
                    {true, true, false},
                    {"31", "41 2", "51 77"},
                    false},
        // Lines 1 to 3 are the greeting's two answers and "<NOUPLOAD>"; 5 acknowledges the
        // header.
        FailureCase{"downloadRefusedByTheTerminal",
                    Flow::Evenement,
                    {},
                    Terminal(1, false, 5),
                    Opera,
                    FirstOfMarch,
                    false,
                    {UpdateFailed},
                    {true, true, false},
                    {"31", "41 2", "51 77"},
                    false},
        FailureCase{"drainRefusedByTheTerminal",
                    Flow::Vidange,
                    {},
                    Terminal(1, false, 5),
                    NotShown,
                    NotShown,
                    false,
                    {},
                    {true, true, false},
                    {},
                    false},
        FailureCase{"drainUploadRefused",
                    Flow::Vidange,
                    [] { Service().Sim().AddFault({.operation = 61, .contentType = "text/ko"}); },
                    Terminal(1, true),
                    NotShown,
                    NotShown,
                    false,
                    {UpdateFailed},
                    {true, false, false},
                    {"61 A1_C3"},
                    false},
        FailureCase{"consoleClosedWhileGreeting",
                    Flow::Evenement,
                    {},
                    Terminal(1, false, 0, 1),
                    Opera,
                    FirstOfMarch,
                    true,
                    {},
                    {false, false, false},
                    {"31", "41 2"},
                    false}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
