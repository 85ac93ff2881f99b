#include "console/Browser.h"
#include "console/DlListClick.h"
#include "console/DlMenu.h"
#include "login/CDlAccueil.h"
#include "ui/CTransparentBitmapButton.h"
#include "ui/MessagePump.h"

#include "MessageBoxRecorder.h"
#include "ModalHelper.h"
#include "TerminalSim.h"
#include "TestService.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string EventEntry = "Op\xE9ra;2";
const std::string PerformanceEntry = "010320252030;77";
const std::vector<std::string> Checks = {"A1;0", "B2;1", "C3;0"};
// Folded on the way to the terminal: the header loses its first field.
const std::vector<std::string> BaseSent = {"Opera 1 mars", "T1;Elise;A1", "T2;Zoe;B2"};

const MessageBoxRequest Success{QStringLiteral("Information"), QStringLiteral("Mise à jour effectuée avec succés."),
                                MessageIcon::Information};
const MessageBoxRequest UpdateFailed{QStringLiteral("Erreur"),
                                     QStringLiteral("Une erreur s'est produite durant la mise à jour.\r\n"
                                                    "Veuillez recommencer la procédure."),
                                     MessageIcon::Stop};
const MessageBoxRequest ConnexionError{QStringLiteral("Impossible de continuer"),
                                       QStringLiteral("Erreur de connexion à Internet\r\n"
                                                      "Veuillez rétablir la connexion et réessayer."),
                                       MessageIcon::Stop};
const MessageBoxRequest BadLog{QStringLiteral("Impossible de continuer"),
                               QStringLiteral("Erreur de mot de passe,\r\nVeuillez vous reconnecter."),
                               MessageIcon::Stop};
const MessageBoxRequest ServerError{QStringLiteral("Impossible de continuer"),
                                    QStringLiteral("Il s'est produit une erreur interne au  serveur,\r\n"
                                                   "Veuillez rééssayer plus tard."),
                                    MessageIcon::Stop};
const MessageBoxRequest ErrorWeb{QStringLiteral("Erreur fatale"),
                                 QStringLiteral("Il s'est produit une erreur inattendue, veuillez  rééssayer.\r\n"
                                                "Si le problème persiste, veuillez contacter morvanel."),
                                 MessageIcon::Stop};
const MessageBoxRequest NoEvent{QStringLiteral("Information"),
                                QStringLiteral("Aucun évènement n'est actuellement disponible."),
                                MessageIcon::Information};
const MessageBoxRequest NoPerformance{QStringLiteral("Information"), QStringLiteral("Aucune représentation disponible"),
                                      MessageIcon::Information};

// A terminal of the version, holding the checks or none, with its faults.
TerminalSimOptions Terminal(int version, bool withChecks, int errAt = 0, int silenceFrom = 0)
{
    TerminalSimOptions options;
    options.version = version;
    if (withChecks) {
        options.checks = Checks;
    }
    options.errAt = errAt;
    options.silenceFrom = silenceFrom;
    return options;
}

std::string Describe(const std::vector<MessageBoxRequest>& boxes)
{
    std::string text;
    for (const MessageBoxRequest& box : boxes) {
        text += "[" + box.caption.toStdString() + "] " + box.text.toStdString() + "\n";
    }
    return text;
}

bool SameBoxes(const std::vector<MessageBoxRequest>& a, const std::vector<MessageBoxRequest>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.caption == y.caption && x.text == y.text && x.icon == y.icon;
    });
}

TestService& Service()
{
    static TestService service;
    return service;
}

enum class Flow { Evenement, Vidange };

// What the operator does in a list choice: nothing expected (no dialog), give up, or pick
// the line that reads so.
struct Pick
{
    bool shown = false;
    QString line;
};
const Pick NotShown{};
const Pick Cancelled{true, {}};

// Polls from the event loop until `condition` holds, then acts once.
void WaitUntilThen(std::function<bool()> condition, std::function<void()> action, int remainingMs = 10000)
{
    if (condition()) {
        action();
        return;
    }
    if (remainingMs <= 0) {
        ADD_FAILURE() << "the awaited state never came";
        return;
    }
    QTimer::singleShot(10, [=] { WaitUntilThen(condition, action, remainingMs - 10); });
}

// The console of one test, over the fixture's service and a terminal-sim on COM7.
class ConsoleFlows : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InstallMessagePump();
        std::string folder = (std::filesystem::temp_directory_path() / "dadudez-e2e-ports-XXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        PortsFolder() = folder;
        setenv("DADUDEZ_PORTS_DIR", folder.c_str(), 1);
    }

    static void TearDownTestSuite()
    {
        std::error_code ignored;
        std::filesystem::remove_all(PortsFolder(), ignored);
    }

    static std::string& PortsFolder()
    {
        static std::string folder;
        return folder;
    }

    void SetUp() override
    {
        Service().Sim().ClearFaults();
        Service().Sim().ClearRecords();
        Service().WriteData("events.txt", "Zoo;1\n" + EventEntry + "\nAbba;3\n");
        Service().WriteData("performances/2.txt", "150320252030;78\n" + PerformanceEntry + "\n");
        Service().WriteData("bases/77.txt", "77;Op\xE9ra 1 mars\nT1;\xC9lise;A1\nT2;Zo\xE9;B2\n");
        m_folder = Service().NewFolder();
        std::ofstream(m_folder + DlMenu::DefaultPortFileName, std::ios::binary) << "COM7\r\n";
        m_previousOpener = SetUrlOpener([this](const QUrl& url) { m_opened.push_back(url); });
    }

    void TearDown() override
    {
        m_console.reset();
        SetUrlOpener(m_previousOpener);
        if (m_terminal) {
            m_terminal->Stop();
        }
    }

    void StartTerminal(TerminalSimOptions options)
    {
        m_terminal = std::make_unique<TerminalSim>(std::move(options));
        std::string error;
        ASSERT_TRUE(m_terminal->Start(error)) << error;
        ASSERT_TRUE(m_terminal->LinkAs(PortsFolder(), "COM7", error)) << error;
    }

    DlMenu& OpenConsole()
    {
        m_console = std::make_unique<DlMenu>(ConsoleSession{m_folder, TestService::Login, TestService::Password,
                                                            false, Service().GetEndpoints()});
        m_console->show();
        EXPECT_EQ(Control<QComboBox>("ctl1064")->currentText(), QStringLiteral("COM7"));
        return *m_console;
    }

    template <class T>
    T* Control(const char* name)
    {
        return m_console->findChild<T*>(QString::fromLatin1(name));
    }

    static void AnswerList(const QString& caption, const Pick& pick)
    {
        if (!pick.shown) {
            return;
        }
        WhenModalWidget(
            [caption](QWidget* widget) {
                return qobject_cast<DlListClick*>(widget) != nullptr && widget->windowTitle() == caption;
            },
            [pick](QWidget* widget) {
                if (pick.line.isEmpty()) {
                    QTest::keyClick(widget, Qt::Key_Escape);
                    return;
                }
                auto* rows = widget->findChild<QListWidget*>(QStringLiteral("ctl1024"));
                const auto found = rows->findItems(pick.line, Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1) << pick.line.toStdString();
                rows->setCurrentItem(found.first());
                widget->findChild<CTransparentBitmapButton*>(QStringLiteral("ctl1"))->click();
            },
            "DlListClick", 10000);
    }

    void Run(Flow flow, const Pick& event = {true, QStringLiteral("Opéra")},
             const Pick& performance = {true, QStringLiteral("01/03/2025   20:30")})
    {
        if (flow == Flow::Evenement) {
            AnswerList(QStringLiteral("Choix de l'évènement"), event);
            AnswerList(QStringLiteral("Choix de la représentation"), performance);
        }
        Control<CTransparentBitmapButton>(flow == Flow::Evenement ? "ctl1028" : "ctl1072")->click();
    }

    // Whether the control is enabled as far as the console goes: a closed console is
    // disabled as a whole.
    bool Enabled(const char* name) { return Control<QWidget>(name)->isEnabledTo(m_console.get()); }

    std::array<bool, 3> Lamps() { return {Enabled("ctl1044"), Enabled("ctl1045"), Enabled("ctl1046")}; }

    // The operations the service was asked for, in order, with their id; probes (no
    // operation) aside.
    std::vector<std::string> Requests()
    {
        std::vector<std::string> operations;
        for (const RecordedRequest& request : Service().Sim().Requests()) {
            const std::string* p = request.Param("p");
            if (p == nullptr || p->empty()) {
                continue;
            }
            const std::string* id = request.Param("id");
            operations.push_back(*p + (id ? " " + *id : ""));
        }
        return operations;
    }

    // Whether the console has let go of the port: the serial device holds a lock on it.
    bool PortReleased()
    {
        const int fd = open((PortsFolder() + "/COM7").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) {
            return false;
        }
        const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
        close(fd);
        return free;
    }

    // The state every flow ends in, whatever happened.
    void ExpectFlowEnded()
    {
        EXPECT_TRUE(Enabled("ctl1028"));
        EXPECT_TRUE(Enabled("ctl1072"));
        EXPECT_TRUE(Enabled("ctl1064"));
        EXPECT_TRUE(Control<QLabel>("ctl1063")->isHidden());
        EXPECT_TRUE(Control<QProgressBar>("ctl1065")->isHidden());
        EXPECT_TRUE(PortReleased());
    }

    std::string m_folder;
    std::unique_ptr<TerminalSim> m_terminal;
    std::unique_ptr<DlMenu> m_console;
    MessageBoxRecorder m_boxes;
    std::vector<QUrl> m_opened;
    UrlOpener m_previousOpener;
};

class VersionedFlows : public ConsoleFlows, public testing::WithParamInterface<int>
{
};

TEST_P(VersionedFlows, dadudeznisationUploadsChecksAndDownloadsTheChosenPerformancesBase)
{
    StartTerminal(Terminal(GetParam(), true));
    DlMenu& console = OpenConsole();
    Run(Flow::Evenement);

    EXPECT_EQ(Requests(), (std::vector<std::string>{"31", "41 2", "61 A1_C3", "51 77"}));
    EXPECT_EQ(Service().Sim().UploadedIds(), (std::vector<std::string>{"A1", "C3"}));
    const auto base = m_terminal->Base();
    ASSERT_TRUE(base.has_value());
    EXPECT_EQ(base->count, "2");
    std::vector<std::string> expected = BaseSent;
    if (GetParam() == 2) {
        // The chosen entries go as they were chosen, accents included, after the header.
        expected.insert(expected.begin() + 1, {EventEntry, PerformanceEntry});
    }
    EXPECT_EQ(base->lines, expected);
    EXPECT_EQ(m_terminal->UploadsConfirmed(), 1);
    EXPECT_TRUE(SameBoxes(m_boxes.Messages(), {Success})) << Describe(m_boxes.Messages());
    EXPECT_EQ(Lamps(), (std::array<bool, 3>{true, true, true}));
    ExpectFlowEnded();

    EXPECT_EQ(Control<QLabel>("ctl1067")->text(), QStringLiteral("Opéra"));
    EXPECT_EQ(Control<QLabel>("ctl1068")->text(), QStringLiteral("01/03/2025   20:30"));
    EXPECT_EQ(console.PerformanceId(), "77");
    auto* imprimer = Control<CTransparentBitmapButton>("ctl1029");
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
    OpenConsole();
    Run(Flow::Vidange);

    EXPECT_EQ(Requests(), (std::vector<std::string>{"61 A1_C3"}));
    const auto base = m_terminal->Base();
    ASSERT_TRUE(base.has_value());
    EXPECT_EQ(base->count, "0");
    const std::vector<std::string> drained =
        GetParam() == 1 ? std::vector<std::string>{"empty"} : std::vector<std::string>{"-", "-", "-"};
    EXPECT_EQ(base->lines, drained);
    EXPECT_TRUE(m_boxes.Messages().empty()) << Describe(m_boxes.Messages());
    EXPECT_EQ(Lamps(), (std::array<bool, 3>{true, true, true}));
    ExpectFlowEnded();
}

TEST_F(ConsoleFlows, runsFromTheLoginThroughADrainToTheEnd)
{
    StartTerminal(Terminal(2, true));
    LoginContext context{m_folder, "", Service().GetEndpoints(), std::chrono::milliseconds(50),
                         [](QWidget* owner, const ConsoleSession& session) {
                             DlMenu console(session, owner);
                             return console.exec();
                         }};
    CDlAccueil login(std::move(context));
    std::array<bool, 3> lamps{};
    WhenModal<CDlAccueil>([](CDlAccueil* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("ctl1003"))->setText(QString::fromStdString(TestService::Login));
        dialog->findChild<QLineEdit*>(QStringLiteral("ctl1004"))->setText(QString::fromStdString(TestService::Password));
        auto* valider = dialog->findChild<CTransparentBitmapButton*>(QStringLiteral("ctl1028"));
        ASSERT_TRUE(WaitUntil([valider] { return valider->isEnabled(); }));
        valider->click();
    });
    WhenModal<DlMenu>([&lamps](DlMenu* console) {
        console->findChild<CTransparentBitmapButton*>(QStringLiteral("ctl1072"))->click();
        for (std::size_t i = 0; i < lamps.size(); ++i) {
            lamps[i] = console->findChild<CTransparentBitmapButton*>(QString("ctl%1").arg(1044 + i))->isEnabled();
        }
        QTest::keyClick(console, Qt::Key_Escape);
    }, 15000);
    login.exec();

    EXPECT_EQ(Requests(), (std::vector<std::string>{"21", "61 A1_C3"}));
    EXPECT_EQ(lamps, (std::array<bool, 3>{true, true, true}));
    EXPECT_TRUE(m_boxes.Messages().empty()) << Describe(m_boxes.Messages());
    const auto base = m_terminal->Base();
    ASSERT_TRUE(base.has_value());
    EXPECT_EQ(base->lines, (std::vector<std::string>{"-", "-", "-"}));
    EXPECT_TRUE(std::filesystem::exists(m_folder + CConfigDadudez::FileName));
    EXPECT_TRUE(PortReleased());
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionedFlows, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return "version" + std::to_string(info.param);
                         });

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

void PrintTo(const FailureCase& test, std::ostream* out)
{
    *out << test.name;
}

class FlowFailures : public ConsoleFlows, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(FlowFailures, reportOnceAndLeaveThePortClosed)
{
    const FailureCase& test = GetParam();
    if (test.service) {
        test.service();
    }
    StartTerminal(test.terminal);
    DlMenu& console = OpenConsole();
    if (test.closeWhileGreeting) {
        // Runs inside the flow's own waits, which keep handling the console's events.
        WaitUntilThen([this] {
            auto* status = Control<QLabel>("ctl1063");
            return status->text() == QStringLiteral("Veuillez connecter le terminal de lecture")
                   && m_terminal->WaitHeard("<KVZSYN>", 1, std::chrono::milliseconds(0));
        }, [this] { QTest::keyClick(m_console.get(), Qt::Key_Escape); });
    }
    Run(test.flow, test.event, test.performance);

    EXPECT_TRUE(SameBoxes(m_boxes.Messages(), test.boxes)) << Describe(m_boxes.Messages());
    EXPECT_EQ(Lamps(), test.lamps);
    EXPECT_EQ(Requests(), test.requests);
    EXPECT_EQ(m_terminal->Base().has_value(), test.terminalWritten);
    // None of these failures is tried again, and a close stops the greeting at once.
    const auto heard = m_terminal->LinesHeard();
    EXPECT_LE(std::count(heard.begin(), heard.end(), "<KVZSYN>"), 1);
    ExpectFlowEnded();
    if (test.closeWhileGreeting) {
        EXPECT_TRUE(console.isHidden());
    }
    if (!test.performance.shown || test.performance.line.isEmpty()) {
        EXPECT_EQ(console.PerformanceId(), "0");
        EXPECT_FALSE(Enabled("ctl1029"));
        EXPECT_EQ(Control<QLabel>("ctl1068")->text(), QString());
    }
    EXPECT_EQ(Control<QLabel>("ctl1067")->text(),
              test.event.line.isEmpty() ? QStringLiteral("Aucun") : test.event.line);
}

const Pick Opera{true, QStringLiteral("Opéra")};
const Pick FirstOfMarch{true, QStringLiteral("01/03/2025   20:30")};

INSTANTIATE_TEST_SUITE_P(
    Cases, FlowFailures,
    testing::Values(
        FailureCase{"eventListBadLogin", Flow::Evenement,
                    [] { Service().Sim().AddFault({.operation = 31, .contentType = "text/bad_pw"}); },
                    Terminal(1, false), NotShown, NotShown, false, {BadLog}, {false, false, false}, {"31"}, false},
        FailureCase{"eventListEmpty", Flow::Evenement, [] { Service().WriteData("events.txt", ""); }, {},
                    NotShown, NotShown, false, {NoEvent}, {false, false, false}, {"31"}, false},
        FailureCase{"eventChoiceCancelled", Flow::Evenement, {}, {}, Cancelled, NotShown, false, {},
                    {false, false, false}, {"31"}, false},
        FailureCase{"performanceListServerError", Flow::Evenement,
                    [] { Service().Sim().AddFault({.operation = 41, .contentType = "text/ko"}); }, {},
                    Opera, NotShown, false, {ServerError}, {false, false, false}, {"31", "41 2"}, false},
        FailureCase{"performanceListEmpty", Flow::Evenement,
                    [] { Service().WriteData("performances/2.txt", ""); }, {}, Opera, NotShown, false,
                    {NoPerformance}, {false, false, false}, {"31", "41 2"}, false},
        FailureCase{"performanceChoiceCancelled", Flow::Evenement, {}, {}, Opera, Cancelled, false, {},
                    {false, false, false}, {"31", "41 2"}, false},
        FailureCase{"uploadRefused", Flow::Evenement,
                    [] { Service().Sim().AddFault({.operation = 61, .contentType = "text/ko"}); },
                    Terminal(1, true), Opera, FirstOfMarch, false, {UpdateFailed}, {true, false, false},
                    {"31", "41 2", "61 A1_C3"}, false},
        FailureCase{"ticketBaseUnexpectedAnswer", Flow::Evenement,
                    [] { Service().Sim().AddFault({.operation = 51, .contentType = "text/html"}); }, {},
                    Opera, FirstOfMarch, false, {ErrorWeb}, {true, true, false}, {"31", "41 2", "51 77"},
                    false},
        FailureCase{"ticketBaseCutAfterAGoodUpload", Flow::Evenement,
                    [] { Service().Sim().AddFault({.operation = 51, .cut = SimCut::ContentLength}); },
                    Terminal(1, true), Opera, FirstOfMarch, false, {ConnexionError}, {true, true, false},
                    {"31", "41 2", "61 A1_C3", "51 77"}, false},
        FailureCase{"emptyTicketBaseNeverWipesTheTerminal", Flow::Evenement,
                    [] { Service().WriteData("bases/77.txt", ""); }, Terminal(2, false), Opera, FirstOfMarch,
                    false, {UpdateFailed}, {true, true, false}, {"31", "41 2", "51 77"}, false},
        // Lines 1 to 3 are the greeting's two answers and "<NOUPLOAD>"; 5 acknowledges the
        // header.
        FailureCase{"downloadRefusedByTheTerminal", Flow::Evenement, {}, Terminal(1, false, 5), Opera, FirstOfMarch,
                    false, {UpdateFailed}, {true, true, false}, {"31", "41 2", "51 77"}, false},
        FailureCase{"drainRefusedByTheTerminal", Flow::Vidange, {}, Terminal(1, false, 5), NotShown, NotShown, false,
                    {}, {true, true, false}, {}, false},
        FailureCase{"drainUploadRefused", Flow::Vidange,
                    [] { Service().Sim().AddFault({.operation = 61, .contentType = "text/ko"}); },
                    Terminal(1, true), NotShown, NotShown, false, {UpdateFailed}, {true, false, false},
                    {"61 A1_C3"}, false},
        FailureCase{"consoleClosedWhileGreeting", Flow::Evenement, {}, Terminal(1, false, 0, 1), Opera, FirstOfMarch,
                    true, {}, {false, false, false}, {"31", "41 2"}, false}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
