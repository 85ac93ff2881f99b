// The console's two flows on a scripted view, against service-sim and terminal-sims on
// virtual time: what the operator is shown, how far the lamps get, what the service is
// asked for, and that no check and no ticket base goes astray.
#include "FakeConsoleView.h"
#include "FlowFixture.h"
#include "FlowTexts.h"
#include "JournalLines.h"
#include "SimClock.h"
#include "TerminalSim.h"
#include "TestService.h"
#include "flows/ConsoleFlow.h"
#include "flows/Journal.h"
#include "flows/ListDisplayLine.h"
#include "web/ResponseLists.h"
#include "web/UrlEncoding.h"
#include "terminal/PumpMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pty.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Drives ConsoleFlow's two flows, the event flow and the drain, through a scripted
// FakeConsoleView. It runs against one shared TestService and TerminalSim instances linked as COM7
// and COM8 in a temporary ports folder, all on a SimClock. Each FlowCase row gives a flow, a
// service setup, terminal options, the operator's list picks and an optional interrupt, along with
// the boxes, lamps and service requests to expect. The single TEST_P runs the row, then checks
// ExpectNothingLost, that the window is back to idle, and the run's one journal record. The fixed
// ConsoleFlowState tests cover what a run leaves for the next, the remembered-port file, and what
// the journal keeps or withholds.
const std::string EventTitle = "Choix de l'\xE9v\xE8nement";
const std::string PerformanceTitle = "Choix de la repr\xE9sentation";
// The three status texts, in the order the event flow shows them, as the state test checks; an
// Interrupt names one of them as the moment to act.
const std::string Connecting = "Connexion au support";
const std::string Greeting = "Veuillez connecter le terminal de lecture";
const std::string Updating = "Mise \xE0 jour en cours";

// One function-local TestService serves every test, so SetUp resets its data instead of building a
// new one. Row lambdas reach it through this function because rows are built at registration,
// before any fixture exists.
TestService& Service()
{
    static TestService service;
    return service;
}

// What the operator does while the flow waits on the terminal: once the status reads
// `status` and the terminal on COM7 has heard `heard`.
struct Interrupt
{
    // None installs no hook. Close calls OnClose. ChangePort selects COM8 and calls OnPortChanged,
    // but only if the port list is enabled when the hook fires.
    enum class Act
    {
        None,
        Close,
        ChangePort
    };
    Act act = Act::None;
    // Compared with the last status shown, and only while a status is showing.
    std::string status;
    // Empty means the hook does not wait on the terminal at all.
    std::string heard;
};

// One parameterized run, named by `name`; it is described by its setup and the outcome the
// operator should see.
struct FlowCase
{
    std::string name;
    Flow flow = Flow::Evenement;
    // Run before the terminal is linked and the flow opened, so its data and faults hold for the
    // whole run.
    std::function<void()> service{};
    TerminalSimOptions terminal{};
    // An empty pick is mapped to an empty choice in the view, which the flow takes as a cancelled
    // list.
    std::string eventPick = EventEntry;
    std::string performancePick = PerformanceEntry;
    Interrupt interrupt{};
    // Compared whole and in order with the boxes the view showed; empty means no box at all.
    std::vector<Box> boxes{};
    // The TEST_P reads index 2 as the drain's mark of success and hands it to ExpectNothingLost.
    std::array<bool, 3> lamps{};
    // Compared in order with the requests the service recorded, e.g. {"31"} when the run stops
    // after the first one.
    std::vector<std::string> requests{};
    // The terminal must not have received any base at all.
    bool baseRefused = false;
};

// gtest prints a failing parameter through this overload, so only the row's name appears, not its
// lambdas and options.
void PrintTo(const FlowCase& test, std::ostream* out)
{
    *out << test.name;
}

class ConsoleFlowTest : public testing::TestWithParam<FlowCase>
{
protected:
    // Runs once before the suite. mkdtemp rewrites the XXXXXX through data(), so the string then
    // holds the real folder's path. The variable is exported with overwrite set, because the ports
    // the console lists come from the folder it names, as the remembered-port test shows.
    static void SetUpTestSuite()
    {
        std::string folder = (fs::temp_directory_path() / "dadudez-flows-ports-XXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        PortsFolder() = folder;
        setenv("DADUDEZ_PORTS_DIR", folder.c_str(), 1);
    }

    // The error_code overload keeps a failing removal from throwing during teardown.
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        fs::remove_all(PortsFolder(), ignored);
    }

    // Kept in static storage so the remembered-port test can point the environment back at it when
    // it is done.
    static std::string& PortsFolder()
    {
        static std::string folder;
        return folder;
    }

    // Each test gets a fresh service state and its own folder. COM7 is written as the remembered
    // port with a CRLF ending, and the view gets default picks that the TEST_P overwrites.
    void SetUp() override
    {
        ResetServiceData(Service());
        m_folder = Service().NewFolder();
        std::ofstream(m_folder + ConsoleFlow::kDefaultPortFileName, std::ios::binary) << "COM7\r\n";
        m_view.picks = {{EventTitle, ListDisplayLine(EventEntry, ModeEvent)},
                        {PerformanceTitle, ListDisplayLine(PerformanceEntry, ModePerformance)}};
    }

    // The pump hook captures this fixture, so it is cleared before anything else and before the
    // fixture goes away; both terminals are then stopped if present.
    void TearDown() override
    {
        SetPumpHook(nullptr);
        for (auto* terminal : {m_terminal.get(), m_second.get()}) {
            if (terminal != nullptr) {
                terminal->Stop();
            }
        }
    }

    // Starts a terminal, links it into the ports folder under `name` and hands it to the SimClock,
    // so it runs on the flow's virtual time. EXPECT rather than ASSERT lets the test go on and
    // fail on its outcome.
    std::unique_ptr<TerminalSim> Link(TerminalSimOptions options, const std::string& name)
    {
        auto terminal = std::make_unique<TerminalSim>(std::move(options));
        std::string error;
        EXPECT_TRUE(terminal->Start(error)) << error;
        EXPECT_TRUE(terminal->LinkAs(PortsFolder(), name, error)) << error;
        m_clock.Watch(*terminal);
        return terminal;
    }

    // Replaces any earlier flow, destroying it. Start runs at once, so the port list and its
    // preselection are already in the view when this returns, as the remembered-port test relies
    // on.
    ConsoleFlow& Open(const std::string& password = TestService::Password)
    {
        m_flow = std::make_unique<ConsoleFlow>(
            m_view, m_view,
            ConsoleSession{m_folder, TestService::Login, password, false, Service().GetEndpoints()}, m_clock);
        m_flow->Start();
        return *m_flow;
    }

    // The operator acts from inside the flow's waits, as the window's events would.
    void Schedule(const Interrupt& interrupt)
    {
        // No hook at all for None, so the flow runs undisturbed.
        if (interrupt.act == Interrupt::Act::None) {
            return;
        }
        // Polled from inside the flow's waits. It acts at most once, and only when a status is
        // showing, the latest status is the awaited one and, if `heard` is set, the terminal has
        // heard it. The zero timeout keeps the check from blocking the wait that polls it.
        SetPumpHook([this, interrupt] {
            if (m_acted || !m_view.statusShown || m_view.statuses.back() != interrupt.status
                || (!interrupt.heard.empty()
                    && !m_terminal->WaitHeard(interrupt.heard, 1, std::chrono::milliseconds(0)))) {
                return;
            }
            // Set before the act, so a disabled port list still spends the interrupt without
            // changing the port.
            m_acted = true;
            if (interrupt.act == Interrupt::Act::Close) {
                m_flow->OnClose();
            } else if (m_view.portListEnabled) {
                m_view.selected = "COM8";
                m_flow->OnPortChanged();
            }
        });
    }

    // Any flow other than Evenement runs the drain.
    void Run(Flow flow)
    {
        if (flow == Flow::Evenement) {
            m_flow->OnEvenement();
        } else {
            m_flow->OnVidange();
        }
    }

    // The window must be idle again: both flow buttons and the port list enabled, status and
    // progress hidden, no work left on the window thread. Every terminal that was linked must also
    // have its port closed.
    void ExpectFlowEnded()
    {
        EXPECT_FALSE(m_view.flowRunning);
        EXPECT_TRUE(m_view.eventEnabled);
        EXPECT_TRUE(m_view.drainEnabled);
        EXPECT_TRUE(m_view.portListEnabled);
        EXPECT_FALSE(m_view.statusShown);
        EXPECT_FALSE(m_view.progressShown);
        EXPECT_FALSE(m_view.workOnWindowThread);
        for (auto* terminal : {m_terminal.get(), m_second.get()}) {
            if (terminal != nullptr) {
                EXPECT_TRUE(PortClosed(*terminal));
            }
        }
    }

    std::string m_folder;
    SimClock m_clock;
    FakeConsoleView m_view;
    std::unique_ptr<ConsoleFlow> m_flow;
    std::unique_ptr<TerminalSim> m_terminal;
    std::unique_ptr<TerminalSim> m_second;
    bool m_acted = false;
};

TEST_P(ConsoleFlowTest, operatorSeesTheOutcomeAndNothingIsLost)
{
    const FlowCase& test = GetParam();
    // Applied first, so the service is in the row's state before the flow's first request.
    if (test.service) {
        test.service();
    }
    m_terminal = Link(test.terminal, "COM7");
    // A second terminal on COM8, with the first one's version but SecondChecks, exists only for
    // the port-change row.
    if (test.interrupt.act == Interrupt::Act::ChangePort) {
        TerminalSimOptions second;
        second.version = test.terminal.version;
        second.checks = SecondChecks;
        m_second = Link(second, "COM8");
    }
    // The operator reads each entry's line; no entry is no pick.
    const auto line = [](const std::string& entry, DisplayMode mode) {
        return entry.empty() ? std::string() : ListDisplayLine(entry, mode);
    };
    // Replaces SetUp's default picks with the row's, turning empty entries into cancelled choices.
    m_view.picks = {{EventTitle, line(test.eventPick, ModeEvent)},
                    {PerformanceTitle, line(test.performancePick, ModePerformance)}};
    // Open before Schedule so m_flow exists when the hook fires. Both happen before Run, so the
    // hook is in place for the flow's first wait.
    Open();
    Schedule(test.interrupt);
    Run(test.flow);

    EXPECT_EQ(m_view.boxes, test.boxes) << Describe(m_view.boxes);
    EXPECT_EQ(m_view.lamps, test.lamps);
    EXPECT_EQ(Requests(Service()), test.requests);
    // Success shown in a box is what the event flow reports; the drain rows show no box, so their
    // success is read from the third lamp below.
    const bool toldSuccess =
        std::find(m_view.boxes.begin(), m_view.boxes.end(), Success) != m_view.boxes.end();
    ExpectNothingLost(Service(), test.flow, *m_terminal, test.terminal, m_second.get(), toldSuccess,
                      m_view.lamps[2]);
    ExpectFlowEnded();
    if (test.baseRefused) {
        EXPECT_FALSE(m_terminal->Base().has_value()) << "a refused base reached the terminal";
    }
    if (test.interrupt.act != Interrupt::Act::None) {
        EXPECT_TRUE(m_acted) << "the flow never reached the awaited wait";
    }
    // The run leaves one record, naming its flow, and the cause of whatever went wrong.
    const std::vector<std::string> records = JournalLines(m_folder);
    ASSERT_EQ(records.size(), 1u);
    const std::string flow = test.flow == Flow::Vidange ? "vidange" : "dadudeznisation";
    EXPECT_NE(records[0].find("| d\xC3\xA9roulement: " + flow + " |"), std::string::npos) << records[0];
    const bool stopBox = std::any_of(m_view.boxes.begin(), m_view.boxes.end(),
                                     [](const Box& box) { return box.icon == MessageIcon::Stop; });
    const bool succeeded = toldSuccess || (test.flow == Flow::Vidange && m_view.lamps[2]);
    const bool causeNamed = !records[0].ends_with("| cause: aucune");
    // A Stop-icon box, or a drain that did not reach its third lamp, must name a cause. A run that
    // succeeded must end with the cause set to none.
    if (stopBox || (test.flow == Flow::Vidange && !succeeded)) {
        EXPECT_TRUE(causeNamed) << records[0];
    }
    if (succeeded) {
        EXPECT_FALSE(causeNamed) << records[0];
    }
    // After a port change, the remembered-port file holds COM8 in the same CRLF format SetUp
    // wrote, and the second terminal confirmed exactly one upload.
    if (test.interrupt.act == Interrupt::Act::ChangePort) {
        std::ifstream remembered(m_folder + ConsoleFlow::kDefaultPortFileName, std::ios::binary);
        const std::string port{std::istreambuf_iterator<char>(remembered), std::istreambuf_iterator<char>()};
        EXPECT_EQ(port, "COM8\r\n");
        EXPECT_EQ(m_second->UploadsConfirmed(), 1);
    }
}

std::vector<FlowCase> MainRows()
{
    std::vector<FlowCase> rows;
    // Both flows on terminal versions 1 and 2, giving four rows. The event flow asks until the
    // base; the drain makes a single request.
    for (int version : {1, 2}) {
        const std::string v = std::to_string(version);
        rows.push_back({.name = "dadudeznisesVersion" + v,
                        .terminal = WithChecks(version),
                        .boxes = {Success},
                        .lamps = AllGreen,
                        .requests = UntilBase});
        rows.push_back({.name = "drainsVersion" + v,
                        .flow = Flow::Vidange,
                        .terminal = WithChecks(version),
                        .lamps = AllGreen,
                        .requests = {"61 A1_C3"}});
    }
    return rows;
}

std::vector<FlowCase> ServiceRows()
{
    std::vector<FlowCase> rows;
    // An empty event list stops the flow after the first request with the NoEvent box, lamps off.
    rows.push_back({.name = "noEvent",
                    .service = [] { Service().WriteData("events.txt", ""); },
                    .terminal = WithChecks(),
                    .boxes = {NoEvent},
                    .lamps = Off,
                    .requests = {"31"}});
    // An empty performance file stops the flow after the performance request with NoPerformance,
    // before any lamp.
    rows.push_back({.name = "noPerformance",
                    .service = [] { Service().WriteData("performances/2.txt", ""); },
                    .terminal = WithChecks(),
                    .boxes = {NoPerformance},
                    .lamps = Off,
                    .requests = UntilUpload});
    // A cancelled list shows no box and makes no further request.
    rows.push_back({.name = "eventChoiceCancelled",
                    .terminal = WithChecks(),
                    .eventPick = "",
                    .lamps = Off,
                    .requests = {"31"}});
    rows.push_back({.name = "performanceChoiceCancelled",
                    .terminal = WithChecks(),
                    .performancePick = "",
                    .lamps = Off,
                    .requests = UntilUpload});

    // Each error token, on each operation of the flows. A redirect off HTTPS is a request
    // that cannot be made at all.
    struct Token
    {
        const char* name;
        SimFault fault;
        Box box;
    };
    // Each token is a fault the service sim can answer with, paired with the box the operator
    // should see for it.
    const std::vector<Token> tokens = {
        {"BadLog", {.contentType = "text/bad_pw"}, BadLog},
        {"ServerError", {.contentType = "text/ko"}, ServerError},
        {"ErrorWeb", {.contentType = "text/html"}, ErrorWeb},
        {"ConnexionError", {.location = "http://127.0.0.1:9/"}, ConnexionError},
    };
    struct Operation
    {
        int code;
        std::array<bool, 3> lamps;
        std::vector<std::string> requests;
    };
    // The operation codes in the order of their rows, each with the lamps lit and the requests
    // made by the time it fails; 61 is asked before 51, as the port-change row's requests show.
    const std::vector<Operation> operations = {
        {31, Off, {"31"}}, {41, Off, UntilUpload}, {51, Uploaded, UntilBase}, {61, Greeted, UntilBatch}};
    for (const Operation& operation : operations) {
        for (const Token& token : tokens) {
            SimFault fault = token.fault;
            fault.operation = operation.code;
            // The upload's refusals all read the same to the operator.
            const Box box = operation.code == 61 ? UpdateFailed : token.box;
            // Four operations times four tokens give sixteen rows, named like "BadLogOn31".
            rows.push_back({.name = std::string(token.name) + "On" + std::to_string(operation.code),
                            .service = [fault] { Service().Sim().AddFault(fault); },
                            .terminal = WithChecks(),
                            .boxes = {box},
                            .lamps = operation.lamps,
                            .requests = operation.requests});
        }
    }

    // Answers that cannot be a list: more lines than any real one holds (empty ones cost as
    // much as any), or a ticket base that is only a verdict, which written would leave the
    // terminal with an empty base.
    const auto lines = [](std::size_t count) { return std::string(count, '\n'); };
    // Takes the fault by value, pins it to the operation and captures it by copy, so each row
    // keeps its own fault.
    const auto answer = [](int operation, SimFault fault) {
        fault.operation = operation;
        return [fault] { Service().Sim().AddFault(fault); };
    };
    rows.push_back({.name = "tooManyEvents_StricterThanProtocol",
                    .service = answer(31, {.body = lines(kMaxChoiceEntries + 1)}),
                    .terminal = WithChecks(),
                    .boxes = {ErrorWeb},
                    .lamps = Off,
                    .requests = {"31"}});
    rows.push_back({.name = "tooManyPerformances_StricterThanProtocol",
                    .service = answer(41, {.body = lines(kMaxChoiceEntries + 1)}),
                    .terminal = WithChecks(),
                    .boxes = {ErrorWeb},
                    .lamps = Off,
                    .requests = UntilUpload});
    // Refused after the upload: the update fails with lamps at Uploaded, and baseRefused checks
    // that the terminal got no base at all.
    rows.push_back({.name = "baseOfTooManyLines_StricterThanProtocol",
                    .service = answer(51, {.body = lines(kMaxTicketBaseLines - 1)}),
                    .terminal = WithChecks(),
                    .boxes = {UpdateFailed},
                    .lamps = Uploaded,
                    .requests = UntilBase,
                    .baseRefused = true});
    // Answers to the base request that read as a verdict, by content type or by body, including
    // one whose first line is a verdict followed by base-like lines; each must be refused the same
    // way.
    const std::vector<std::pair<std::string, SimFault>> verdicts = {
        {"ProcessOk", {.contentType = "text/ok"}},
        {"GoodLog", {.contentType = "text/good_pw"}},
        {"NoLogAvailableBody", {.body = "<NO LOG AVAILABLE>"}},
        {"ProcessOkFirstLine", {.body = "<PROCESS OK>\n7;Salle;0\n1;A1\n"}},
    };
    for (const auto& [name, fault] : verdicts) {
        rows.push_back({.name = "baseThatIsAVerdict" + name + "_StricterThanProtocol",
                        .service = answer(51, fault),
                        .terminal = WithChecks(),
                        .boxes = {UpdateFailed},
                        .lamps = Uploaded,
                        .requests = UntilBase,
                        .baseRefused = true});
    }

    return rows;
}

// The terminal's faults where the flow is left alone; those where the operator acts, and
// one that waits in real time, run through the window in the fault matrix.
std::vector<FlowCase> TerminalRows()
{
    std::vector<FlowCase> rows;
    // Each builds terminal options with one fault field set to a point in the terminal's exchange,
    // named by the line constants.
    const auto silentFrom = [](int line) { return Fault([line](auto& o) { o.silenceFrom = line; }); };
    const auto errAt = [](int line) { return Fault([line](auto& o) { o.errAt = line; }); };
    // Left alone, the opening and the greeting give up after their minute, silently.
    rows.push_back(
        {.name = "deafCradleForAMinute", .terminal = DeafCradle(), .lamps = Off, .requests = UntilUpload});
    rows.push_back({.name = "silentAtSynOkForAMinute",
                    .terminal = silentFrom(SynOk),
                    .lamps = Off,
                    .requests = UntilUpload});
    // A silence after the greeting fails the update with lamps at Greeted and stops before the
    // base request.
    for (const auto& [name, line] : {std::pair{"silentAtUploadAnswer", UploadAnswer},
                                     {"silentAtCount", CountLine},
                                     {"silentMidChecks", SecondCheck}}) {
        rows.push_back({.name = name,
                        .terminal = silentFrom(line),
                        .boxes = {UpdateFailed},
                        .lamps = Greeted,
                        .requests = UntilUpload});
    }
    // A drain that falls silent at its end lights only up to Uploaded and shows no box, so the
    // TEST_P takes it as failed and expects a cause in the journal.
    rows.push_back({.name = "drainSilentAtFinOk",
                    .flow = Flow::Vidange,
                    .terminal = silentFrom(DrainFinOkEcho),
                    .lamps = Uploaded,
                    .requests = {"61 A1_C3"}});

    // Errors before the greeting end like the silences there: no box, lamps off.
    rows.push_back({.name = "errAtSynOk", .terminal = errAt(SynOk), .lamps = Off, .requests = UntilUpload});
    rows.push_back(
        {.name = "errAtVersion", .terminal = errAt(VerifOk), .lamps = Off, .requests = UntilUpload});
    rows.push_back({.name = "errAtUploadAnswer",
                    .terminal = errAt(UploadAnswer),
                    .boxes = {UpdateFailed},
                    .lamps = Greeted,
                    .requests = UntilUpload});
    rows.push_back({.name = "errMidChecks",
                    .terminal = errAt(SecondCheck),
                    .boxes = {UpdateFailed},
                    .lamps = Greeted,
                    .requests = UntilUpload});
    rows.push_back({.name = "errAtFirstAck",
                    .terminal = errAt(CountAck),
                    .boxes = {UpdateFailed},
                    .lamps = Uploaded,
                    .requests = UntilBase});
    rows.push_back({.name = "errAtFinOk",
                    .terminal = errAt(FinOkEcho),
                    .boxes = {UpdateFailed},
                    .lamps = Uploaded,
                    .requests = UntilBase});

    // An ack of the wrong kind, and a trailing space on the terminal's echo, are each enough to
    // fail the update.
    rows.push_back({.name = "wrongAckOfHeader",
                    .terminal = Fault([](auto& o) { o.wrongAckAt = HeaderAck; }),
                    .boxes = {UpdateFailed},
                    .lamps = Uploaded,
                    .requests = UntilBase});
    rows.push_back({.name = "trailingSpaceOnFinOk",
                    .terminal = Fault([](auto& o) { o.trailingSpaceFrom = FinOkEcho; }),
                    .boxes = {UpdateFailed},
                    .lamps = Uploaded,
                    .requests = UntilBase});
    rows.push_back({.name = "hangUpAtGreeting",
                    .terminal = Fault([](auto& o) { o.hangUpAt = SynOk; }),
                    .lamps = Off,
                    .requests = UntilUpload});
    rows.push_back({.name = "hangUpMidChecks",
                    .terminal = Fault([](auto& o) { o.hangUpAt = SecondCheck; }),
                    .boxes = {UpdateFailed},
                    .lamps = Greeted,
                    .requests = UntilUpload});
    rows.push_back({.name = "hangUpMidDownload",
                    .terminal = Fault([](auto& o) { o.hangUpAt = RecordAck; }),
                    .boxes = {UpdateFailed},
                    .lamps = Uploaded,
                    .requests = UntilBase});
    // The second argument makes a version 2 terminal, for the download's hang-up at a later record
    // ack.
    rows.push_back({.name = "hangUpMidDownloadVersion2",
                    .terminal = Fault([](auto& o) { o.hangUpAt = RecordAck + 2; }, 2),
                    .boxes = {UpdateFailed},
                    .lamps = Uploaded,
                    .requests = UntilBase});
    return rows;
}

std::vector<FlowCase> OperatorRows()
{
    std::vector<FlowCase> rows;
    // The operator closes while the greeting's status shows, once the terminal has heard the row's
    // token; no box, lamps off.
    rows.push_back({.name = "closedWhileGreeting",
                    .terminal = Fault([](auto& o) { o.silenceFrom = SynOk; }),
                    .interrupt = {Interrupt::Act::Close, Greeting, "<KVZSYN>"},
                    .lamps = Off,
                    .requests = UntilUpload});
    // The upload's failure caused by the close still shows its box.
    rows.push_back({.name = "closedMidChecks",
                    .terminal = Fault([](auto& o) { o.silenceFrom = SecondCheck; }),
                    .interrupt = {Interrupt::Act::Close, Updating, "<WAITUP>"},
                    .boxes = {UpdateFailed},
                    .lamps = Greeted,
                    .requests = UntilUpload});
    // A deaf cradle on COM7; the operator picks COM8 while the console is still connecting,
    // and the flow starts over there.
    rows.push_back({.name = "portChangedWhileConnecting",
                    .terminal = Fault([](auto& o) { o.cradleSpeed = 4800; }),
                    .interrupt = {Interrupt::Act::ChangePort, Connecting, ""},
                    .boxes = {Success},
                    .lamps = AllGreen,
                    .requests = {"31", "41 2", "61 D4", "51 77"}});
    return rows;
}

// gtest names each instance from its row, so row names must be unique and use only letters, digits
// and underscores.
std::string RowName(const testing::TestParamInfo<FlowCase>& info)
{
    return info.param.name;
}

// The row builders run at registration, so their lambdas capture faults and paths without touching
// the service until a test runs them.
INSTANTIATE_TEST_SUITE_P(Main, ConsoleFlowTest, testing::ValuesIn(MainRows()), RowName);
INSTANTIATE_TEST_SUITE_P(Service, ConsoleFlowTest, testing::ValuesIn(ServiceRows()), RowName);
INSTANTIATE_TEST_SUITE_P(Terminal, ConsoleFlowTest, testing::ValuesIn(TerminalRows()), RowName);
INSTANTIATE_TEST_SUITE_P(Operator, ConsoleFlowTest, testing::ValuesIn(OperatorRows()), RowName);

using ConsoleFlowState = ConsoleFlowTest;

// What a run leaves behind for the next one: the event's label from its choice on, the
// performance, its id and "Imprimer" only once a performance is chosen; the terminal's
// base is that of the version, and the ticket list's URL carries the performance.
TEST_F(ConsoleFlowState, aRunLeavesTheChoicesForTheNextAndTheTicketListFollows)
{
    // Before any run, nothing can be printed and the performance id reads "0".
    m_terminal = Link(WithChecks(2), "COM7");
    ConsoleFlow& flow = Open();
    EXPECT_NE(std::find(m_view.ports.begin(), m_view.ports.end(), "COM7"), m_view.ports.end());
    EXPECT_EQ(m_view.selected, "COM7");
    EXPECT_FALSE(m_view.printEnabled);
    EXPECT_EQ(flow.PerformanceId(), "0");

    // The first run takes the default picks, walks every status and lights the print button. The
    // version 2 base reaches the terminal.
    flow.OnEvenement();
    EXPECT_EQ(m_view.listTitles, (std::vector<std::string>{EventTitle, PerformanceTitle}));
    // Events offered by their labels, performances by their dates.
    ASSERT_EQ(m_view.listLines.size(), 2u);
    EXPECT_NE(std::find(m_view.listLines[0].begin(), m_view.listLines[0].end(), "Op\xE9ra"),
              m_view.listLines[0].end());
    EXPECT_NE(std::find(m_view.listLines[1].begin(), m_view.listLines[1].end(), "01/03/2025   20:30"),
              m_view.listLines[1].end());
    EXPECT_EQ(m_view.statuses, (std::vector<std::string>{Connecting, Greeting, Updating}));
    EXPECT_EQ(m_view.busyRuns, 3);
    EXPECT_EQ(m_view.quietRuns, 1);
    EXPECT_EQ(m_view.eventLabel, "Op\xE9ra");
    EXPECT_EQ(m_view.performance, "01/03/2025   20:30");
    EXPECT_TRUE(m_view.printEnabled);
    EXPECT_EQ(flow.PerformanceId(), "77");
    EXPECT_TRUE(Holds(*m_terminal, ExpectedBase(Flow::Evenement, 2)));

    // The second run picks another event and cancels the performance list. The new event label is
    // kept, but the earlier performance and id stay, and no lamp lights.
    m_view.picks[PerformanceTitle] = "";
    m_view.picks[EventTitle] = "Abba";
    // Gives a performance list to offer on the second run.
    Service().WriteData("performances/3.txt", "200420252000;90\n");
    flow.OnEvenement();
    EXPECT_EQ(m_view.eventLabel, "Abba");
    EXPECT_EQ(m_view.performance, "01/03/2025   20:30");
    EXPECT_EQ(flow.PerformanceId(), "77");
    EXPECT_EQ(m_view.lamps, Off);

    // The ticket list's URL takes the performance id kept from the first run, together with the
    // session's login and password.
    flow.OnImprimer();
    const Endpoints endpoints = Service().GetEndpoints();
    EXPECT_EQ(m_view.urls,
              std::vector<std::string>{endpoints.production + "/web/getListeBilletsPdf.php4?idRep=77&login="
                                       + TestService::Login + "&password=" + TestService::Password});
}

// The remembered port's file as the console finds it: its first line names the port to
// preselect, and a missing or empty file, or a port gone, leaves the first one selected.
TEST_F(ConsoleFlowState, theRememberedPortFilePreselectsItsPortElseTheFirst)
{
    // Three pseudo-terminals symlinked under port names in a fresh folder, with the environment
    // pointed at it, give the console a known port list for this test only.
    std::string folder = (fs::temp_directory_path() / "dadudez-flows-remembered-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    std::vector<int> lines;
    for (const char* name : {"COM99", "COM250", "COM100"}) {
        int master = -1;
        int slave = -1;
        char path[256] = {};
        ASSERT_EQ(openpty(&master, &slave, path, nullptr, nullptr), 0);
        lines.insert(lines.end(), {master, slave});
        fs::create_symlink(path, fs::path(folder) / name);
    }
    setenv("DADUDEZ_PORTS_DIR", folder.c_str(), 1);

    const struct
    {
        const char* name;
        std::optional<std::string> file;
        std::string selected;  // empty: the first port listed
    } cases[] = {
        {"exact name", "COM250\r\n", "COM250"},
        {"lower case", "com99\r\n", "COM99"},
        {"prefix", "COM25\r\n", "COM250"},
        {"only the first line counts", "COM99\r\nCOM100\r\n", "COM99"},
        {"missing file", std::nullopt, ""},
        {"empty file", "", ""},
        {"port gone", "COM42\r\n", ""},
    };
    // Each case starts with the file removed and then written as given, so a missing file is a
    // real absence. Open lists the ports, and the flow is reset before the next case.
    for (const auto& c : cases) {
        const std::string remembered = m_folder + ConsoleFlow::kDefaultPortFileName;
        fs::remove(remembered);
        if (c.file) {
            std::ofstream(remembered, std::ios::binary) << *c.file;
        }
        Open();
        ASSERT_FALSE(m_view.ports.empty());
        EXPECT_EQ(m_view.selected, c.selected.empty() ? m_view.ports.front() : c.selected) << c.name;
        m_flow.reset();
    }

    // Points the environment back at the suite's folder before the descriptors are closed and the
    // folder removed, so later tests list the simulated terminals again.
    setenv("DADUDEZ_PORTS_DIR", PortsFolder().c_str(), 1);
    for (const int line : lines) {
        close(line);
    }
    fs::remove_all(folder);
}

// What the journal keeps of a whole dadudeznisation and a drain: the performance, the checks
// accepted and the lines written; never the password, in any form, nor a ticket holder or a
// ticket line.
TEST_F(ConsoleFlowState, theJournalNamesThePerformanceAndHoldsNoPasswordNorTicket)
{
    // Characters that encoding and escaping would change, so each form of the password can be
    // searched for. The service account is rewritten to accept it.
    const std::string password = "p@ss w0rd&=%+\xE9#/?\"'<>";
    Service().WriteData("accounts.txt", TestService::Login + ";" + password + "\r\n");
    // A base with ticket holders and ticket lines that must not reach the journal.
    Service().WriteData("bases/77.txt",
                        "77;Op\xE9ra 1 mars\nT100;DUPONT-MARTIN Ren\xE9;Rang 12\nT101;Zo\xE9 LEFEBVRE;B2\n");
    m_terminal = Link(WithChecks(2), "COM7");
    ConsoleFlow& flow = Open(password);
    flow.OnEvenement();
    flow.OnVidange();
    // The account is put back to the default password right after the runs.
    Service().WriteData("accounts.txt", TestService::Login + ";" + TestService::Password + "\r\n");
    EXPECT_EQ(m_view.boxes, std::vector<Box>{Success}) << Describe(m_view.boxes);

    const std::vector<std::string> records = JournalLines(m_folder);
    // Two records: the event flow's, with its performance, port, speed, version and counts, then
    // the drain's.
    ASSERT_EQ(records.size(), 2u);
    for (const std::string& field :
         {std::string("| d\xC3\xA9roulement: dadudeznisation |"),
          std::string("| op\xC3\xA9rateur: guichet |"),
          std::string("| repr\xC3\xA9sentation: 01/03/2025   20:30 (77) |"), std::string("| port: COM7 |"),
          std::string("| vitesse: 115200 bit/s |"), std::string("| version du terminal: 2 |"),
          std::string("| contr\xC3\xB4les accept\xC3\xA9s: 2 |"),
          std::string("| lignes \xC3\xA9"
                      "crites: 6 |"),
          std::string("| lignes acquitt\xC3\xA9"
                      "es: 6 |"),
          std::string("| cause: aucune")}) {
        EXPECT_NE(records[0].find(field), std::string::npos) << field << "\n" << records[0];
    }
    EXPECT_NE(records[1].find("| d\xC3\xA9roulement: vidange |"), std::string::npos) << records[1];
    std::ifstream file(m_folder + Journal::kFileName, std::ios::binary);
    const std::string journal{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The password in raw, journal-text and percent-encoded forms, a fragment of it, and pieces of
    // the ticket base must all be absent from the whole journal file.
    for (const std::string& secret :
         {password, JournalText(password), PercentEncode(password), std::string("p@ss"),
          std::string("DUPONT"), std::string("LEFEBVRE"), std::string("T100"), std::string("Rang 12"),
          std::string("Ren\xC3\xA9")}) {
        EXPECT_EQ(journal.find(secret), std::string::npos) << secret;
    }
}

// A journal that cannot be written changes nothing of the run.
TEST_F(ConsoleFlowState, aJournalThatCannotBeWrittenChangesNothing)
{
    // A directory where the journal file should be makes the journal unwritable; the run must
    // still end in Success with every lamp lit.
    fs::create_directory(m_folder + Journal::kFileName);
    m_terminal = Link(WithChecks(1), "COM7");
    Open().OnEvenement();
    EXPECT_EQ(m_view.boxes, std::vector<Box>{Success}) << Describe(m_view.boxes);
    EXPECT_EQ(m_view.lamps, AllGreen);
}

}  // namespace
