// The login's flow on a scripted view against service-sim: when "&Valider" is enabled,
// the answer to each result of the login check, what is saved, and the probe thread's
// stop protocol.
#include "FakeLoginView.h"
#include "FlowTexts.h"
#include "JournalLines.h"
#include "TestService.h"
#include "flows/LoginFlow.h"
#include "settings/CConfigDadudez.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using namespace std::chrono_literals;

namespace {

// One simulator serves every test and lives as long as the process; each test clears its faults
// and records in SetUp.
TestService& Service()
{
    static TestService service;
    return service;
}

const std::string Connected = "Connect\xE9";
// Taken from default Endpoints, so the wait follows the probe time-out the flow uses by default.
const auto kProbeOutlasted = std::chrono::seconds(Endpoints{}.probeTimeoutSeconds + 10);
const std::string NotConnected = "Non connect\xE9";
const std::string CannotGoOn = "Impossible de continuer";
// The box that every unexpected answer to the login check must show.
const Box Fatal{"Erreur fatale",
                "Il s'est produit une erreur inattendue, veuillez  r\xE9\xE9ssayer.\r\n"
                "Si le probl\xE8me persiste, veuillez contacter morvanel.",
                MessageIcon::Stop};

class LoginFlowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Service().Sim().ClearFaults();
        Service().Sim().ClearRecords();
        // Each test gets its own folder, so the settings file and the journal start out absent.
        m_folder = Service().NewFolder();
    }

    // A flow probing the service every period, started, the service seen as reachable. The
    // wait outlasts the probe's own time-out, so a slow probe ends before the wait does.
    LoginFlow& StartReady(const std::string& password, bool keep = false)
    {
        // With a 10-minute period, no second probe comes during a test, so later captions come
        // only from SetConnectionStatus.
        m_flow.emplace(m_view, LoginSetup{m_folder, "test", Service().GetEndpoints(), 10min});
        m_flow->Start();
        EXPECT_TRUE(m_view.WaitForCaptions(1, kProbeOutlasted));
        EXPECT_EQ(m_view.captions, std::vector<std::string>{Connected})
            << "the first probe did not see the service";
        m_view.login = TestService::Login;
        m_view.password = password;
        m_view.keep = keep;
        // The test writes the fields directly, which the flow does not see, so Valider has to be
        // re-evaluated by hand.
        m_flow->UpdateValider();
        return *m_flow;
    }

    bool SettingsWritten() const { return std::filesystem::exists(m_folder + CConfigDadudez::kFileName); }

    std::string m_folder;
    FakeLoginView m_view;
    std::optional<LoginFlow> m_flow;
};

TEST_F(LoginFlowTest, validerFollowsTheFirstProbeTheFieldsAndEachChangeOfAnswer)
{
    m_flow.emplace(m_view, LoginSetup{m_folder, "", Service().GetEndpoints(), 10min});
    m_view.login = "x";
    m_view.password = "y";
    m_flow->UpdateValider();
    // No probe has answered before Start, so filled fields are not enough to enable Valider.
    EXPECT_FALSE(m_view.validerEnabled) << "enabled before any probe answered";

    m_flow->Start();
    // No settings file: the start emptied both fields.
    EXPECT_EQ(m_view.login, "");
    m_view.login = "x";
    m_view.password = "y";
    ASSERT_TRUE(m_view.WaitForCaptions(1, kProbeOutlasted));
    EXPECT_EQ(m_view.captions, std::vector<std::string>{Connected});
    EXPECT_TRUE(m_view.validerEnabled);

    m_view.password.clear();
    m_flow->UpdateValider();
    EXPECT_FALSE(m_view.validerEnabled);
    // A single space counts as a filled password.
    m_view.password = " ";
    m_flow->UpdateValider();
    EXPECT_TRUE(m_view.validerEnabled);

    // Trace: the first probe already gave Connected, so true changes nothing, the first false adds
    // Not connected, and the repeated false adds nothing; two captions are expected, and then no
    // further task.
    m_flow->SetConnectionStatus(true);
    m_flow->SetConnectionStatus(false);
    m_flow->SetConnectionStatus(false);
    ASSERT_TRUE(m_view.WaitForCaptions(2, 1s));
    EXPECT_FALSE(m_view.HandleOne(50ms)) << "a repeated answer changed something";
    EXPECT_EQ(m_view.captions, (std::vector<std::string>{Connected, NotConnected}));
    EXPECT_FALSE(m_view.validerEnabled);
    EXPECT_FALSE(m_flow->IsConnected());
    // The probe is stopped before the journal is read, so no probe writes while the lines are
    // checked.
    m_flow->StopProbe();
    // Each change of the connection is a line of the journal.
    const std::vector<std::string> lines = JournalLines(m_folder);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with(" | connexion: Connect\xC3\xA9")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with(" | connexion: Non connect\xC3\xA9")) << lines[1];
}

TEST_F(LoginFlowTest, anUnreachableServiceIsJournaledWithWhy)
{
    Service().Suspend();
    m_flow.emplace(m_view, LoginSetup{m_folder, "test", Service().GetEndpoints(), 10min});
    m_flow->Start();
    const bool answered = m_view.WaitForCaptions(1, kProbeOutlasted);
    // Resume comes before the assertion, so a failure cannot leave the shared service suspended
    // for later tests.
    Service().Resume();
    ASSERT_TRUE(answered);
    EXPECT_EQ(m_view.captions, std::vector<std::string>{NotConnected});
    m_flow->StopProbe();
    const std::vector<std::string> lines = JournalLines(m_folder);
    ASSERT_EQ(lines.size(), 1u);
    // The cause names the service, the probe and the connection.
    EXPECT_TRUE(lines[0].find(" | connexion: Non connect\xC3\xA9 | cause: service, sonde, connexion")
                != std::string::npos)
        << lines[0];
}

TEST_F(LoginFlowTest, validerWhileNotConnectedAsksNothing)
{
    LoginFlow& flow = StartReady(TestService::Password);
    flow.SetConnectionStatus(false);
    ASSERT_TRUE(m_view.WaitForCaptions(2, 1s));
    flow.OnValider();
    // Only the start's probe may have reached the service; OnValider while not connected sends
    // nothing.
    EXPECT_TRUE(Service().Sim().Requests().size() <= 1u);  // the probe's at most
    EXPECT_TRUE(m_view.boxes.empty());
    EXPECT_FALSE(m_view.console.has_value());
    flow.StopProbe();
}

struct AnswerCase
{
    const char* name;
    std::string password;
    std::optional<SimFault> fault;
    Box box;
};

// Prints the case's name rather than the bytes of the struct in gtest's failure messages.
void PrintTo(const AnswerCase& c, std::ostream* out)
{
    *out << c.name;
}

class LoginAnswers : public LoginFlowTest, public testing::WithParamInterface<AnswerCase>
{ };

TEST_P(LoginAnswers, eachRefusalShowsItsBoxAndChangesNothing)
{
    const AnswerCase& c = GetParam();
    LoginFlow& flow = StartReady(c.password);
    // The fault is added after StartReady, so the first probe is answered normally.
    if (c.fault) {
        Service().Sim().AddFault(*c.fault);
    }
    flow.OnValider();

    // A refusal shows exactly one box and leaves the password, Valider, the console, the window
    // and the settings file as they were.
    EXPECT_EQ(m_view.boxes, std::vector<Box>{c.box}) << Describe(m_view.boxes);
    EXPECT_EQ(m_view.password, c.password);
    EXPECT_TRUE(m_view.validerEnabled);
    EXPECT_FALSE(m_view.console.has_value());
    EXPECT_FALSE(m_view.closed);
    EXPECT_FALSE(SettingsWritten());
    flow.StopProbe();
}

// The last case shows that "<GOOD LOG>" followed by a newline counts as unexpected, so only the
// exact body is accepted; the lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Answers, LoginAnswers,
    testing::Values(
        AnswerCase{"badLog",
                   "wrong",
                   std::nullopt,
                   {CannotGoOn, "Identifiant et / ou mot de passe erron\xE9(s)", MessageIcon::Stop}},
        AnswerCase{"noLogAvailable",
                   TestService::Password,
                   SimFault{.operation = 21, .contentType = "text/plain", .body = "<NO LOG AVAILABLE>"},
                   {CannotGoOn, "Veuillez vous connecter pour valider vos login et mot de passe.",
                    MessageIcon::Stop}},
        AnswerCase{"serverError", TestService::Password, SimFault{.operation = 21, .contentType = "text/ko"},
                   Fatal},
        AnswerCase{"unknownContentType", TestService::Password,
                   SimFault{.operation = 21, .contentType = "text/html"}, Fatal},
        AnswerCase{"emptyBody", TestService::Password,
                   SimFault{.operation = 21, .contentType = "text/plain", .body = ""}, Fatal},
        AnswerCase{"statusError", TestService::Password,
                   SimFault{.operation = 21, .contentType = "text/plain", .status = 500, .body = "oops"},
                   Fatal},
        AnswerCase{"goodLogInsideALongerBody", TestService::Password,
                   SimFault{.operation = 21, .contentType = "text/plain", .body = "<GOOD LOG>\n"}, Fatal}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

struct KeepCase
{
    const char* name;
    bool keep;
    // What the saved settings must hold as the password: empty when the box is unticked.
    std::string storedPassword;
};

void PrintTo(const KeepCase& c, std::ostream* out)
{
    *out << c.name;
}

class GoodLogin : public LoginFlowTest, public testing::WithParamInterface<KeepCase>
{ };

TEST_P(GoodLogin, savesTheSettingsRunsTheConsoleThenCloses)
{
    const KeepCase& c = GetParam();
    LoginFlow& flow = StartReady(TestService::Password, c.keep);
    flow.OnValider();

    ASSERT_TRUE(m_view.console.has_value());
    EXPECT_EQ(m_view.console->folder, m_folder);
    EXPECT_EQ(m_view.console->login, TestService::Login);
    EXPECT_EQ(m_view.console->password, TestService::Password);
    EXPECT_TRUE(m_view.console->testMode);
    EXPECT_EQ(m_view.console->endpoints.production, Service().GetEndpoints().production);
    EXPECT_EQ(flow.AcceptedLogin(), TestService::Login);
    EXPECT_EQ(flow.AcceptedPassword(), TestService::Password);
    EXPECT_TRUE(m_view.closed);
    EXPECT_TRUE(m_view.boxes.empty());

    // A fresh settings object read from the folder shows what was written to disk, not what the
    // flow holds in memory.
    const CConfigDadudez saved(m_folder);
    EXPECT_EQ(saved.GetLogin(), TestService::Login);
    EXPECT_EQ(saved.GetPassword(), c.storedPassword);
    EXPECT_EQ(saved.IsKeepPassword(), c.keep);
    flow.StopProbe();
}

INSTANTIATE_TEST_SUITE_P(
    KeepBox, GoodLogin,
    testing::Values(KeepCase{"ticked", true, TestService::Password},
                    KeepCase{"unticked_passwordNotWritten_StricterThanProtocol", false, ""}),
    [](const testing::TestParamInfo<KeepCase>& info) { return std::string(info.param.name); });

// "&Valider" reached again while the console runs (its window is modal, but a key or click
// queued before it opened still arrives) starts no second console over the first.
TEST_F(LoginFlowTest, validerWhileTheConsoleRunsStartsNoSecondOne)
{
    LoginFlow& flow = StartReady(TestService::Password);
    // The hook runs inside RunConsole, so this second OnValider comes while the first console is
    // still running.
    m_view.whileConsoleRuns = [&] { flow.OnValider(); };
    flow.OnValider();
    EXPECT_EQ(m_view.consoles, 1);
    flow.StopProbe();
}

// What the fields show at the start, from the settings file as it is found: a damaged
// file is an empty one, without a word to the operator.
TEST_F(LoginFlowTest, startShowsTheStoredLoginAndOnlyAKeptPassword)
{
    // When the password is not kept, the field stays empty but the flow still holds the stored
    // password as accepted; a damaged file leaves everything empty and shows no box.
    const struct
    {
        const char* name;
        std::optional<bool> storedKeep;  // none: a damaged file
        std::string login, password;
        bool keep;
        std::string accepted;
    } cases[] = {
        {"kept", true, "marie", "secret", true, "secret"},
        {"not kept", false, "marie", "", false, "secret"},
        {"damaged", std::nullopt, "", "", false, ""},
    };
    for (const auto& c : cases) {
        const std::string folder = Service().NewFolder();
        if (c.storedKeep) {
            CConfigDadudez stored(folder);
            stored.SetLogin("marie");
            stored.SetPassword("secret");
            stored.SetKeepPassword(*c.storedKeep);
            // 1 is what a successful Save returns, as the assertion shows.
            ASSERT_EQ(stored.Save(folder), 1);
        } else {
            std::ofstream(folder + CConfigDadudez::kFileName, std::ios::binary)
                << "\x01\x02garbage\r\nno checksum";
        }

        FakeLoginView view;
        // Each case has its own view, flow and folder, and stops its probe before the next case.
        LoginFlow flow(view, LoginSetup{folder, "", Service().GetEndpoints(), 10min});
        flow.Start();
        EXPECT_EQ(view.login, c.login) << c.name;
        EXPECT_EQ(view.password, c.password) << c.name;
        EXPECT_EQ(view.keep, c.keep) << c.name;
        EXPECT_EQ(flow.AcceptedPassword(), c.accepted) << c.name;
        EXPECT_TRUE(view.boxes.empty()) << c.name;
        flow.StopProbe();
    }
}

// The stop is seen in the middle of the wait between two probes, and the flow returns once
// the thread has acknowledged it, not a period later.
TEST_F(LoginFlowTest, stopIsAcknowledgedWithoutWaitingOutThePeriod)
{
    LoginFlow& flow = StartReady(TestService::Password);
    const auto before = std::chrono::steady_clock::now();
    flow.StopProbe();
    // Well under the period, however loaded the machine.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 60s);
    EXPECT_EQ(flow.TestMode(), true);
}

// A flow that goes without a stop stops its thread all the same, and no task reaches the
// view afterwards.
TEST_F(LoginFlowTest, flowDestroyedWithoutAStopEndsItsThread)
{
    StartReady(TestService::Password);
    // The flow is destroyed without StopProbe; nothing may be posted to the view after that.
    m_flow.reset();
    EXPECT_FALSE(m_view.HandleOne(100ms));
}

}  // namespace
