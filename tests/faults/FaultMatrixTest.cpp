// One row per fault of the service, the terminal or the operator, each driven through a
// whole flow of the console. Every row checks what the operator is shown and that no
// check and no ticket base goes astray.
#include "ConsoleFlows.h"
#include "FlowMessages.h"
#include "JournalLines.h"
#include "terminal/CSerialPort.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

const QString Connecting = QStringLiteral("Connexion au support");
const QString Greeting = QStringLiteral("Veuillez connecter le terminal de lecture");
const QString Updating = QStringLiteral("Mise à jour en cours");

// What the operator does while the flow waits: once the status reads `status` and `ready`
// holds for the terminal on COM7.
struct Interrupt
{
    // None leaves ScheduleInterrupt doing nothing; Close clicks the console's close box;
    // ChangePort clicks COM8 in the port list with the mouse.
    enum class Act
    {
        None,
        Close,
        ChangePort
    };
    Act act = Act::None;
    QString status;
    // Always given the terminal on COM7 (m_terminal), never the second terminal, even in
    // ChangePort rows.
    std::function<bool(const TerminalSim&)> ready;
};

// Builds a readiness test that asks WaitHeard with a zero wait, so each poll of WaitUntilThen only
// looks at what the terminal has heard so far and never blocks.
std::function<bool(const TerminalSim&)> Heard(const std::string& line, int times = 1)
{
    return [line, times](const TerminalSim& terminal) {
        return terminal.WaitHeard(line, times, std::chrono::milliseconds(0));
    };
}

// The opening went through every speed of the cradle more than once.
bool ProbedTwice(const TerminalSim& terminal)
{
    // Six or more recorded probe speeds pass, five do not: more than five entries is taken as the
    // cradle's speeds having been gone through more than once.
    return terminal.ProbeSpeeds().size() > 5;
}

struct FaultCase
{
    // Also the gtest name of the row, so it must be unique and use only letters, digits and
    // underscores.
    std::string name;
    Flow flow = Flow::Evenement;
    // The port's waits and the terminal's windows on real time rather than virtual; rows
    // where the operator acts always are, since the operator acts in real time.
    bool realTime = false;
    // Run in the test body before the terminal starts and the console opens, so the faults are in
    // place from the first request.
    std::function<void()> service{};  // faults set on the service before the run
    // The service is suspended only after the console has opened, and resumed after Run returns.
    bool serviceDown = false;
    TerminalSimOptions terminal{};
    Interrupt interrupt{};
    std::vector<MessageBoxRequest> boxes{};
    // Zero-initialised, so a row that sets no lamps expects all three off.
    std::array<bool, 3> lamps{};
    // Empty by default: such a row expects no request to have reached the service.
    std::vector<std::string> requests{};
};

// gtest prints a parameter with this, so a failing row shows its name rather than a byte dump.
void PrintTo(const FaultCase& test, std::ostream* out)
{
    *out << test.name;
}

class FaultMatrix : public ConsoleFlows, public testing::WithParamInterface<FaultCase>
{
protected:
    // The base TearDown runs first; m_second is set only in ChangePort rows, so other rows stop
    // nothing here.
    void TearDown() override
    {
        ConsoleFlows::TearDown();
        if (m_second) {
            m_second->Stop();
        }
    }

    // Gives the shared check whether a success box was shown and the third lamp, plus the second
    // terminal or null when the row has none.
    void ExpectNothingLost(const FaultCase& test)
    {
        const auto& boxes = m_boxes.Messages();
        const bool toldSuccess = std::any_of(boxes.begin(), boxes.end(),
                                             [](const auto& box) { return SameBoxes({box}, {Success}); });
        ::ExpectNothingLost(Service(), test.flow, *m_terminal, test.terminal, m_second.get(), toldSuccess,
                            Lamps()[2]);
    }

    // The run leaves one record in the journal, naming its flow, and the cause of whatever
    // went wrong.
    void ExpectJournalRecord(const FaultCase& test)
    {
        const std::vector<std::string> records = JournalLines(m_folder);
        // ASSERT ends this method at once, so a run with no record or with several never reaches
        // the checks on the flow and the cause.
        ASSERT_EQ(records.size(), 1u);
        const std::string flow = test.flow == Flow::Vidange ? "vidange" : "dadudeznisation";
        // The journal label is matched byte for byte, escapes included, and must sit between the "
        // | " separators; the flow part is "vidange" for a drain and "dadudeznisation" for every
        // other flow.
        EXPECT_NE(records[0].find("| d\xC3\xA9roulement: " + flow + " |"), std::string::npos) << records[0];
        const auto& boxes = m_boxes.Messages();
        const bool stopBox = std::any_of(boxes.begin(), boxes.end(), [](const MessageBoxRequest& box) {
            return box.icon == MessageIcon::Stop;
        });
        const bool toldSuccess = std::any_of(boxes.begin(), boxes.end(),
                                             [](const auto& box) { return SameBoxes({box}, {Success}); });
        // A drain can succeed without any box, so for Vidange the third lamp also counts as
        // success.
        const bool succeeded = toldSuccess || (test.flow == Flow::Vidange && Lamps()[2]);
        // Any ending other than the "aucune" cause counts as a named cause.
        const bool causeNamed = !records[0].ends_with("| cause: aucune");
        // A stop box or a failed drain requires a cause and a success forbids one; other outcomes,
        // such as an Evenement run closed before any box, are not checked either way.
        if (stopBox || (test.flow == Flow::Vidange && !succeeded)) {
            EXPECT_TRUE(causeNamed) << records[0];
        }
        if (succeeded) {
            EXPECT_FALSE(causeNamed) << records[0];
        }
    }

    void ScheduleInterrupt(const Interrupt& interrupt)
    {
        if (interrupt.act == Interrupt::Act::None) {
            return;
        }
        // The watcher polls until both the status text and the terminal readiness hold, for at
        // most 30000 ms.
        WaitUntilThen(
            [this, interrupt] {
                return Control<QLabel>("statusText")->text() == interrupt.status
                       && interrupt.ready(*m_terminal);
            },
            [this, interrupt] {
                if (interrupt.act == Interrupt::Act::Close) {
                    ClickCloseBox();
                    return;
                }
                // As the operator would: with the mouse, through the list, which does not
                // open while the port is open.
                m_portListEnabledAtChange = Enabled("portList");
                // Recorded before the click: when the list is disabled the click changes nothing,
                // and the test then expects COM7 to stay remembered.
                ClickPort(QStringLiteral("COM8"));
            },
            30000);
    }

    std::unique_ptr<TerminalSim> m_second;
    // Stays empty if the awaited wait is never reached; the ChangePort branch asserts on that.
    std::optional<bool> m_portListEnabledAtChange;
};

TEST_P(FaultMatrix, operatorSeesTheOutcomeAndNothingIsLost)
{
    const FaultCase& test = GetParam();
    if (test.service) {
        test.service();
    }
    // The main terminal is started before LinkTerminal adds the second one on COM8.
    StartTerminal(test.terminal);
    if (test.interrupt.act == Interrupt::Act::ChangePort) {
        // The second terminal copies only the version of the row's terminal and holds SecondChecks
        // instead of the row's checks.
        TerminalSimOptions second;
        second.version = test.terminal.version;
        second.checks = SecondChecks;
        m_second = LinkTerminal(second, "COM8");
    }
    // For example, closedWhileGreeting sets no realTime but has a Close interrupt, so it still
    // opens the console on real time.
    const bool realTime = test.realTime || test.interrupt.act != Interrupt::Act::None;
    DlMenu& console = realTime ? OpenConsole() : OpenConsoleOnVirtualTime();
    if (test.serviceDown) {
        Service().Suspend();
    }
    // Scheduled before Run, so the watcher is already polling while Run drives the flow.
    ScheduleInterrupt(test.interrupt);
    Run(test.flow);
    if (test.serviceDown) {
        Service().Resume();
    }

    EXPECT_TRUE(SameBoxes(m_boxes.Messages(), test.boxes)) << Describe(m_boxes.Messages());
    EXPECT_EQ(Lamps(), test.lamps);
    EXPECT_EQ(Requests(), test.requests);
    ExpectNothingLost(test);
    ExpectFlowEnded();
    if (m_second) {
        EXPECT_TRUE(PortClosed(*m_second));
    }
    ExpectJournalRecord(test);

    // Only interrupted rows get more checks: a close must leave the console hidden, a port change
    // is judged by whether the list was enabled when clicked.
    switch (test.interrupt.act) {
    case Interrupt::Act::None:
        break;
    case Interrupt::Act::Close:
        EXPECT_TRUE(console.isHidden());
        break;
    case Interrupt::Act::ChangePort: {
        ASSERT_TRUE(m_portListEnabledAtChange.has_value()) << "the flow never reached the awaited wait";
        const bool changed = *m_portListEnabledAtChange;
        std::ifstream remembered(m_folder + ConsoleFlow::kDefaultPortFileName, std::ios::binary);
        const std::string port{std::istreambuf_iterator<char>(remembered), std::istreambuf_iterator<char>()};
        // The remembered port is read raw, line ending included, so "COM8\r\n" and "COM8\n"
        // differ.
        EXPECT_EQ(port, changed ? "COM8\r\n" : "COM7\r\n");
        // With an unchanged port the second terminal must have heard nothing and confirmed no
        // upload; with a changed one it heard lines and confirmed exactly one upload.
        EXPECT_EQ(m_second->LinesHeard().empty(), !changed);
        EXPECT_EQ(m_second->UploadsConfirmed(), changed ? 1 : 0);
        break;
    }
    }
}

std::vector<FaultCase> ServiceRows()
{
    std::vector<FaultCase> rows;
    rows.push_back({.name = "serviceDownDadudeznise",
                    .serviceDown = true,
                    .terminal = WithChecks(),
                    .boxes = {ConnexionError},
                    .lamps = Off});
    rows.push_back({.name = "serviceDownDrainKeepsTheChecks",
                    .flow = Flow::Vidange,
                    .serviceDown = true,
                    .terminal = WithChecks(),
                    .boxes = {UpdateFailed},
                    .lamps = Greeted});
    // No operation is set, so the 700 ms delay applies to every request; the row runs on real time
    // because the delay is real.
    rows.push_back({.name = "serviceSlowStillSucceeds",
                    .realTime = true,
                    .service = [] { Service().Sim().AddFault({.delay = std::chrono::milliseconds(700)}); },
                    .terminal = WithChecks(2),
                    .boxes = {Success},
                    .lamps = AllGreen,
                    .requests = UntilBase});
    rows.push_back(
        {.name = "ticketBaseCutMidBodyByLength",
         .service = [] { Service().Sim().AddFault({.operation = 51, .cut = SimCut::ContentLength}); },
         .terminal = WithChecks(),
         .boxes = {ConnexionError},
         .lamps = Uploaded,
         .requests = UntilBase});
    rows.push_back({.name = "ticketBaseCutMidChunk",
                    .service = [] { Service().Sim().AddFault({.operation = 51, .cut = SimCut::Chunked}); },
                    .terminal = WithChecks(),
                    .boxes = {ConnexionError},
                    .lamps = Uploaded,
                    .requests = UntilBase});
    // With neither a length nor chunks, a close without close_notify does not prove the end.
    const std::vector<std::tuple<int, std::array<bool, 3>, std::vector<std::string>>> unproved = {
        {31, Off, {"31"}}, {41, Off, UntilUpload}, {51, Uploaded, UntilBase}};
    // Each row cuts one operation, so the requests stop at it: cutting 41 expects UntilUpload and
    // leaves the lamps Off.
    for (const auto& [operation, lamps, requests] : unproved) {
        rows.push_back(
            {.name = "cutWithoutCloseNotifyOn" + std::to_string(operation) + "_StricterThanProtocol",
             .service =
                 [operation] { Service().Sim().AddFault({.operation = operation, .cut = SimCut::Close}); },
             .terminal = WithChecks(),
             .boxes = {ConnexionError},
             .lamps = lamps,
             .requests = requests});
    }
    rows.push_back({.name = "uploadVerdictCutWithoutCloseNotify",
                    .service =
                        [] {
                            Service().Sim().AddFault(
                                {.operation = 61, .contentType = "text/plain", .cut = SimCut::Close});
                        },
                    .terminal = WithChecks(),
                    .boxes = {UpdateFailed},
                    .lamps = Greeted,
                    .requests = UntilBatch});

    // 120 checks, K1;0 to K120;0, replace the default ones so that the upload needs several
    // batches.
    TerminalSimOptions many = WithChecks();
    many.checks.clear();
    std::vector<std::string> firstBatch;
    for (int i = 1; i <= 120; ++i) {
        many.checks.push_back("K" + std::to_string(i) + ";0");
        if (i <= 50) {
            firstBatch.push_back("K" + std::to_string(i));
        }
    }
    // Strips the last two characters of each check and joins them with "_" after "61 ": K1;0 and
    // K2;0 give "61 K1_K2".
    const auto joined = [](std::vector<std::string>::const_iterator from,
                           std::vector<std::string>::const_iterator to) {
        std::string text = "61 ";
        for (auto it = from; it != to; ++it) {
            text += (it == from ? "" : "_") + it->substr(0, it->size() - 2);
        }
        return text;
    };
    // nth = 2 answers text/ko only to the second 61 request; the expected requests show batches of
    // 50 checks, K1 to K50 then K51 to K100, and K101 to K120 are never sent.
    rows.push_back(
        {.name = "secondBatchRefused",
         .service = [] { Service().Sim().AddFault({.operation = 61, .nth = 2, .contentType = "text/ko"}); },
         .terminal = many,
         .boxes = {UpdateFailed},
         .lamps = Greeted,
         .requests = {"31", "41 2", joined(many.checks.begin(), many.checks.begin() + 50),
                      joined(many.checks.begin() + 50, many.checks.begin() + 100)}});
    return rows;
}

std::vector<FaultCase> TerminalRows()
{
    std::vector<FaultCase> rows;
    // Returns terminal options whose terminal goes silent from the given line on.
    const auto silentFrom = [](int line) { return Fault([line](auto& o) { o.silenceFrom = line; }); };
    // Closes only after <KVZSYN> has been heard twice, so the greeting has been repeated at least
    // once.
    const auto closeWhileGreeting = Interrupt{Interrupt::Act::Close, Greeting, Heard("<KVZSYN>", 2)};

    // Silence during the greeting is greeted again for a minute: the operator gives up.
    rows.push_back({.name = "silentAtSynOkUntilClosed",
                    .terminal = silentFrom(SynOk),
                    .interrupt = closeWhileGreeting,
                    .lamps = Off,
                    .requests = UntilUpload});
    rows.push_back({.name = "silentAtVersionUntilClosed",
                    .terminal = silentFrom(VerifOk),
                    .interrupt = closeWhileGreeting,
                    .lamps = Off,
                    .requests = UntilUpload});
    // Each row is silent from a later line of the download and must fail the update with the
    // upload already done.
    for (const auto& [name, line] : {std::pair{"silentAtFirstAck", CountAck},
                                     {"silentMidDownload", RecordAck},
                                     {"silentAtFinOk", FinOkEcho}}) {
        // One of them waits out the terminal's second of silence in real time.
        rows.push_back({.name = name,
                        .realTime = line == RecordAck,
                        .terminal = silentFrom(line),
                        .boxes = {UpdateFailed},
                        .lamps = Uploaded,
                        .requests = UntilBase});
    }
    return rows;
}

std::vector<FaultCase> OperatorRows()
{
    std::vector<FaultCase> rows;
    // Small builders so each row states only the status and the readiness test of its interrupt.
    const auto close = [](QString status, std::function<bool(const TerminalSim&)> ready) {
        return Interrupt{Interrupt::Act::Close, std::move(status), std::move(ready)};
    };
    const auto change = [](QString status, std::function<bool(const TerminalSim&)> ready) {
        return Interrupt{Interrupt::Act::ChangePort, std::move(status), std::move(ready)};
    };

    rows.push_back({.name = "closedWhileTheCradleIsProbed",
                    .terminal = DeafCradle(),
                    .interrupt = close(Connecting, ProbedTwice),
                    .lamps = Off,
                    .requests = UntilUpload});
    // The terminal falls silent from SynOk and the console is closed at the first <KVZSYN>, before
    // any upload: no box is expected.
    rows.push_back({.name = "closedWhileGreeting",
                    .terminal = Fault([](auto& o) { o.silenceFrom = SynOk; }),
                    .interrupt = close(Greeting, Heard("<KVZSYN>")),
                    .lamps = Off,
                    .requests = UntilUpload});
    // Closing while a line is awaited fails the upload, which says so.
    rows.push_back({.name = "closedWhileUploading",
                    .terminal = Fault([](auto& o) { o.silenceFrom = SecondCheck; }),
                    .interrupt = close(Updating, Heard(CSerialPort::Checksum("A1;0"))),
                    .boxes = {UpdateFailed},
                    .lamps = Greeted,
                    .requests = UntilUpload});
    rows.push_back({.name = "closedWhileDownloading",
                    .terminal = Fault([](auto& o) { o.silenceFrom = RecordAck; }),
                    .interrupt = close(Updating, Heard("T1;Elise;A1")),
                    .boxes = {UpdateFailed},
                    .lamps = Uploaded,
                    .requests = UntilBase});
    // The drain is closed once "0" has been heard, after its only 61 request; no box is expected.
    rows.push_back({.name = "closedWhileDraining",
                    .flow = Flow::Vidange,
                    .terminal = Fault([](auto& o) { o.silenceFrom = CountAck; }),
                    .interrupt = close(Updating, Heard("0")),
                    .lamps = Uploaded,
                    .requests = {"61 A1_C3"}});

    // The port list answers only until the port is open; a change then retries on the new
    // port and succeeds there.
    rows.push_back({.name = "portChangedWhileTheCradleIsProbed",
                    .terminal = DeafCradle(),
                    .interrupt = change(Connecting, ProbedTwice),
                    .boxes = {Success},
                    .lamps = AllGreen,
                    .requests = {"31", "41 2", "61 D4", "51 77"}});
    // The drain sends only the second terminal's check, D4, and shows no box; its success shows in
    // the lamps.
    rows.push_back({.name = "drainPortChangedWhileTheCradleIsProbed",
                    .flow = Flow::Vidange,
                    .terminal = DeafCradle(),
                    .interrupt = change(Connecting, ProbedTwice),
                    .lamps = AllGreen,
                    .requests = {"61 D4"}});
    // The console is asked to change port while uploading, when the list is locked, so the flow
    // stays on COM7 and fails there.
    rows.push_back({.name = "portListLockedWhileUploading",
                    .terminal = Fault([](auto& o) { o.silenceFrom = SecondCheck; }),
                    .interrupt = change(Updating, Heard(CSerialPort::Checksum("A1;0"))),
                    .boxes = {UpdateFailed},
                    .lamps = Greeted,
                    .requests = UntilUpload});
    return rows;
}

// Rows come service first, then terminal, then operator; that order only sets the order in which
// the tests run.
std::vector<FaultCase> AllRows()
{
    std::vector<FaultCase> rows = ServiceRows();
    for (auto&& more : {TerminalRows(), OperatorRows()}) {
        rows.insert(rows.end(), more.begin(), more.end());
    }
    return rows;
}

// Each test is named after its row's name field.
INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix, testing::ValuesIn(AllRows()),
                         [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

}  // namespace
