/*
 * Tests how the terminal link takes checks from a simulated terminal and forwards them to the
 * service. UploadService runs the service simulator on loopback with one account, and through
 * Serve it makes a Session hand each batch of identifiers to SendUploadBatch. Batches reads back,
 * from the service's recorded requests, the identifier lists it received, and the tests compare
 * these with Ids of the checks that Checks built. Before reading a line the port sends last, the
 * tests call WaitHeard so the terminal simulator has taken that line in.
 */
#include "TerminalTestSupport.h"

#include "ServiceSim.h"
#include "TestCertificates.h"
#include "flows/UploadBatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>

namespace {

using namespace std::chrono_literals;

// The service on loopback, with one account, taking the session's uploads.
class UploadService
{
public:
    // Writes test certificates and an accounts file holding the single "marie" account into a
    // temporary folder. It then starts the simulator with the leaf certificate and points the
    // endpoints at its port with the CA certificate. Any failure throws, which fails the test that
    // built the service.
    UploadService()
    {
        const auto certificates = MakeTestCertificates((m_folder.Path() / "certs").string());
        if (!certificates) {
            throw std::runtime_error("no test certificates");
        }
        const auto data = m_folder.Path() / "data";
        std::filesystem::create_directories(data);
        std::ofstream(data / "accounts.txt") << "marie;secret\n";
        m_sim = std::make_unique<ServiceSim>(ServiceSim::Options{
            .dataDir = data.string(), .certFile = certificates->leafCert, .keyFile = certificates->leafKey});
        if (!m_sim->Start()) {
            throw std::runtime_error(m_sim->Error());
        }
        m_endpoints = SimEndpoints(m_sim->Port(), certificates->caCert);
    }

    // The callback captures this, so the service must outlive the session's uploads. Every batch
    // goes out with the same account.
    void Serve(Session& session)
    {
        session.upload = [this](const std::vector<std::string>& identifiers) {
            return SendUploadBatch(m_endpoints, {"marie", "secret", false}, identifiers);
        };
    }

    ServiceSim& Sim() { return *m_sim; }

    // The identifiers of each upload request, in order.
    std::vector<std::vector<std::string>> Batches() const
    {
        std::vector<std::vector<std::string>> batches;
        for (const auto& request : m_sim->Requests()) {
            const std::string* operation = request.Param("p");
            const std::string* ids = request.Param("id");
            // Only requests of operation 61 that carry an "id" parameter count as uploads; other
            // requests are skipped.
            if (operation == nullptr || *operation != "61" || ids == nullptr) {
                continue;
            }
            std::vector<std::string> batch;
            std::size_t begin = 0;
            // Splits at each '_'. "A1_B2" gives A1 and B2, an empty parameter gives one empty
            // identifier, and a trailing '_' gives an empty last one.
            for (;;) {
                const auto end = ids->find('_', begin);
                batch.push_back(ids->substr(begin, end - begin));
                if (end == std::string::npos) {
                    break;
                }
                begin = end + 1;
            }
            batches.push_back(batch);
        }
        return batches;
    }

private:
    // Declared before m_sim, so the simulator is destroyed before the folder that holds its
    // certificates and data.
    TempFolder m_folder;
    std::unique_ptr<ServiceSim> m_sim;
    Endpoints m_endpoints;
};

// Checks(3) gives "T1001;0", "T1002;0" and "T1003;0", each marked for forwarding by its trailing
// "0".
std::vector<std::string> Checks(int count, const std::string& prefix = "T")
{
    std::vector<std::string> checks;
    for (int i = 1; i <= count; ++i) {
        checks.push_back(prefix + std::to_string(1000 + i) + ";0");
    }
    return checks;
}

// Drops the last two characters of each check, its ";0", to give the identifier the service should
// receive: "T1001;0" becomes "T1001".
std::vector<std::string> Ids(const std::vector<std::string>& checks, std::size_t from, std::size_t count)
{
    std::vector<std::string> ids;
    for (std::size_t i = from; i < from + count; ++i) {
        ids.push_back(checks[i].substr(0, checks[i].size() - 2));
    }
    return ids;
}

const std::vector<std::string> kUploadOk = {"-> <UPLOADOK>"};

TEST(UploadChecks, nothingToUpload_succeedsWithoutARequest)
{
    UploadService service;
    const struct
    {
        int version;
        bool countZero;
        std::vector<std::string> transcript;
    } cases[] = {
        {1, false, {"-> <WAITUP>", "<- <NOUPLOAD>"}},
        {1, true, Concat({{"-> <WAITUP>", "<- <UPLOAD>"}, Acked({"0"}), kUploadOk})},
        {2, true, Concat({{"-> <WAITUP>", "<- <UPLOAD>"}, Acked({"0", "SIM-TERMINAL", "V2"}), kUploadOk})},
    };
    // A version-1 terminal may answer "<NOUPLOAD>" outright or announce a count of zero. A
    // version-2 terminal still sends its two extra lines before the port closes with "<UPLOADOK>".
    for (const auto& c : cases) {
        TerminalSimOptions options;
        options.version = c.version;
        options.countZeroWhenEmpty = c.countZero;
        Session s(options);
        service.Serve(s);
        ASSERT_TRUE(s.Connect());
        EXPECT_TRUE(s.link.UploadChecks(s.tag));
        // The port's closing line is awaited before the transcript is read, so that it is already
        // recorded.
        if (c.countZero) {
            ASSERT_TRUE(s.Sim().WaitHeard("<UPLOADOK>", 1, 30s));
        }
        EXPECT_EQ(s.Transcript(), c.transcript);
    }
    // No case made any request to the service.
    EXPECT_TRUE(service.Sim().Requests().empty());
}

TEST(UploadChecks, forwardedChecks_goInBatchesOfFifty)
{
    UploadService service;
    const auto fifty = Checks(50);
    const auto hundredTwenty = Checks(120);
    const struct
    {
        std::vector<std::string> checks;
        std::vector<std::vector<std::string>> batches;
    } cases[] = {
        {fifty, {Ids(fifty, 0, 50)}},
        {hundredTwenty, {Ids(hundredTwenty, 0, 50), Ids(hundredTwenty, 50, 50), Ids(hundredTwenty, 100, 20)}},
    };
    for (const auto& c : cases) {
        // All cases share the service, so its records are cleared before each case.
        service.Sim().ClearRecords();
        TerminalSimOptions options;
        options.version = 2;
        options.checks = c.checks;
        Session s(options);
        service.Serve(s);
        ASSERT_TRUE(s.Connect());
        EXPECT_TRUE(s.link.UploadChecks(s.tag));
        // 50 checks make one batch; 120 checks go as 50, 50 and 20.
        EXPECT_EQ(service.Batches(), c.batches);
        ASSERT_TRUE(s.Sim().WaitHeard("<UPLOADOK>", 1, 30s));
        EXPECT_EQ(s.Sim().UploadsConfirmed(), 1);
        const int n = static_cast<int>(c.checks.size());
        // Progress advances one position per check received and ends at the total.
        EXPECT_EQ(s.progress.maximum, n);
        ASSERT_EQ(s.progress.positions.size(), c.checks.size());
        EXPECT_EQ(s.progress.positions.back(), n);
    }
}

TEST(UploadChecks, onlyLinesMarkedZeroAreForwarded)
{
    UploadService service;
    TerminalSimOptions options;
    // Only lines whose last character is '0' are forwarded, and each gives the line without its
    // last two characters. "B2;1" and "D4;2" stay behind. The line with '&' and '=' arrives as one
    // identifier with both kept, while "0" and "x0" give empty identifiers.
    options.checks = {"A1;0", "B2;1", "caf\xE9&x=1 0", "0", "D4;2", "x0"};
    Session s(options);
    service.Serve(s);
    ASSERT_TRUE(s.Connect());
    EXPECT_TRUE(s.link.UploadChecks(s.tag));
    // A line of one or two characters gives an empty identifier.
    EXPECT_EQ(service.Batches(), (std::vector<std::vector<std::string>>{{"A1", "caf\xE9&x=1", "", ""}}));
    ASSERT_TRUE(s.Sim().WaitHeard("<UPLOADOK>", 1, 30s));
    // Every line is acknowledged and counted in progress, whether or not it was forwarded.
    EXPECT_EQ(s.Transcript(),
              Concat({{"-> <WAITUP>", "<- <UPLOAD>"}, Acked({"6"}), Acked(options.checks), kUploadOk}));
    EXPECT_EQ(s.progress.positions, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(UploadChecks, noneForwarded_makesNoRequest)
{
    UploadService service;
    TerminalSimOptions options;
    options.checks = {"A1;1", "B2;1"};
    Session s(options);
    service.Serve(s);
    ASSERT_TRUE(s.Connect());
    // With no line marked for forwarding, the upload succeeds without a request.
    EXPECT_TRUE(s.link.UploadChecks(s.tag));
    EXPECT_TRUE(service.Sim().Requests().empty());
}

TEST(UploadChecks, refusedBatch_tellsTheTerminalAndKeepsWhatWasAccepted)
{
    UploadService service;
    // The second upload request is answered with the content type "text/bad_pw", which refuses
    // that batch.
    service.Sim().AddFault({.operation = 61, .nth = 2, .contentType = "text/bad_pw"});
    TerminalSimOptions options;
    options.checks = Checks(120);
    Session s(options);
    service.Serve(s);
    ASSERT_TRUE(s.Connect());
    EXPECT_FALSE(s.link.UploadChecks(s.tag));
    ASSERT_TRUE(s.Sim().WaitHeard("<ERR>", 1, 30s));
    // The first 50 identifiers stay with the service, even though the upload fails and the port
    // ends with "<ERR>".
    EXPECT_EQ(service.Sim().UploadedIds(), Ids(options.checks, 0, 50));
    EXPECT_EQ(service.Batches().size(), 2u);
    // The refusal came with the hundredth line: the next one, already sent, is not
    // acknowledged.
    const auto transcript = s.Transcript();
    ASSERT_GE(transcript.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(transcript.end() - 3, transcript.end()),
              (std::vector<std::string>{"-> " + CSerialPort::Checksum(options.checks[99]),
                                        "<- " + options.checks[100], "-> <ERR>"}));
    EXPECT_EQ(s.Sim().UploadsConfirmed(), 0);
}

TEST(UploadChecks, unreachableService_refusesTheBatch)
{
    TerminalSimOptions options;
    options.checks = Checks(3);
    Session s(options);
    Endpoints nowhere;
    // Port 1 on loopback reaches no service, so the batch fails and the terminal hears "<ERR>".
    nowhere.production = "https://127.0.0.1:1";
    s.upload = [&](const std::vector<std::string>& identifiers) {
        return SendUploadBatch(nowhere, {"marie", "secret", false}, identifiers);
    };
    ASSERT_TRUE(s.Connect());
    EXPECT_FALSE(s.link.UploadChecks(s.tag));
    ASSERT_TRUE(s.Sim().WaitHeard("<ERR>", 1, 30s));
}

// Faults of the terminal during a version-2 upload of nine checks. Its lines: 1 and 2
// greet, 3 is "<UPLOAD>", 4 the count, 5 and 6 the extra lines, 7 to 15 the checks.
TEST(UploadChecks, terminalFaults_failTheUpload)
{
    const std::vector<std::string> checks = Checks(9);
    const std::vector<std::string> start = {"-> <WAITUP>", "<- <UPLOAD>"};
    const struct
    {
        const char* name;
        void (*set)(TerminalSimOptions&);
        std::vector<std::string> transcript;
        bool portSendsErr;
    } cases[] = {
        {"silent after the command", [](TerminalSimOptions& o) { o.silenceFrom = 3; }, {"-> <WAITUP>"}, true},
        {"err as the first answer",
         [](TerminalSimOptions& o) { o.errAt = 3; },
         {"-> <WAITUP>", "<- <ERR>"},
         false},
        {"err as the second extra line", [](TerminalSimOptions& o) { o.errAt = 6; },
         Concat({start, Acked({"9", "SIM-TERMINAL"}), {"<- <ERR>"}}), false},
        {"announces 10 and sends 9", [](TerminalSimOptions& o) { o.countLine = "10"; },
         Concat({start, Acked({"10", "SIM-TERMINAL", "V2"}), Acked(Checks(9))}), true},
        // The terminal goes on with its next line before the port answers "<ERR>".
        {"count that is no number", [](TerminalSimOptions& o) { o.countLine = "three"; },
         Concat({start, Acked({"three"}), {"<- SIM-TERMINAL"}}), true},
        // Nobody is left to hear "<ERR>".
        {"hang-up in the checks", [](TerminalSimOptions& o) { o.hangUpAt = 8; },
         Concat({start, Acked({"9", "SIM-TERMINAL", "V2", "T1001;0"})}), false},
    };
    for (const auto& c : cases) {
        TerminalSimOptions options;
        options.version = 2;
        options.checks = checks;
        c.set(options);
        Session s(options);
        ASSERT_TRUE(s.Connect()) << c.name;
        EXPECT_FALSE(s.link.UploadChecks(s.tag)) << c.name;
        // A line after the upload shows whether "<ERR>" went before it.
        s.port.SendLine("MARK");
        auto expected = c.transcript;
        // portSendsErr tells whether the port, after failing, still sends "<ERR>" to the terminal
        // before the mark.
        if (c.portSendsErr) {
            expected.push_back("-> <ERR>");
        }
        // After a hang-up the mark reaches no one, so it is neither awaited nor expected.
        if (!s.Sim().HungUp()) {
            ASSERT_TRUE(s.Sim().WaitHeard("MARK", 1, 30s)) << c.name;
            expected.push_back("-> MARK");
        }
        // What the terminal says after the mark does not matter here.
        auto transcript = s.Transcript();
        const auto mark = std::find(transcript.begin(), transcript.end(), "-> MARK");
        // Cuts the transcript after the mark, or leaves it whole when the mark is absent.
        transcript.erase(mark == transcript.end() ? mark : mark + 1, transcript.end());
        EXPECT_EQ(transcript, expected) << c.name;
        // No fault case forwards a batch, not even the one where all nine checks arrived under a
        // count of 10.
        EXPECT_TRUE(s.batches.empty()) << c.name;
        s.link.CloseTerminal();
    }
}

// The count is the leading number of its line, as the terminal's own code reads it: what
// follows the figures does not matter. A line with no figure is still refused.
TEST(UploadChecks, countLineIsReadUpToItsFirstOtherCharacter_Mended)
{
    const std::vector<std::string> checks = {"A1;0", "B2;0", "C3;0"};
    const struct
    {
        std::string countLine;
        std::optional<int> count;  // nothing: refused with "<ERR>"
    } cases[] = {
        {"3", 3},
        {" 3", 3},
        {"\t3", 3},
        {"\v 3", 3},
        {"+3", 3},
        {"3 checks", 3},
        {"12 ", 12},
        {"3\x0b", 3},
        {"03x", 3},
        {"-1", -1},
        {"0", 0},
        {"abc", std::nullopt},
        {"+", std::nullopt},
        {" - 3", std::nullopt},
        {"", std::nullopt},
    };
    // A fresh service for each case keeps each case's uploaded identifiers apart.
    for (const auto& c : cases) {
        UploadService service;
        TerminalSimOptions options;
        options.checks = checks;
        options.countLine = c.countLine;
        Session s(options);
        service.Serve(s);
        ASSERT_TRUE(s.Connect()) << c.countLine;
        // Leading whitespace and a sign are skipped, and reading stops at the first other
        // character, so "03x" and "3 checks" both give 3. "+", "abc", " - 3" and the empty line
        // have no number. A count of -1 or 0 ends the upload at once with success.
        if (c.count == 3) {
            EXPECT_TRUE(s.link.UploadChecks(s.tag)) << c.countLine;
            EXPECT_EQ(service.Sim().UploadedIds(), (std::vector<std::string>{"A1", "B2", "C3"}))
                << c.countLine;
            EXPECT_EQ(s.progress.maximum, 3) << c.countLine;
        } else if (c.count && *c.count <= 0) {
            // Nothing announced, nothing to forward: the upload ends at once.
            EXPECT_TRUE(s.link.UploadChecks(s.tag)) << c.countLine;
            EXPECT_TRUE(s.batches.empty()) << c.countLine;
            EXPECT_TRUE(s.Sim().WaitHeard("<UPLOADOK>", 1, 30s)) << c.countLine;
        } else if (c.count) {
            // More announced than sent: the wait for the thirteenth line fails the upload;
            // the three that came were still in the unsent batch.
            EXPECT_FALSE(s.link.UploadChecks(s.tag)) << c.countLine;
            EXPECT_EQ(s.progress.maximum, *c.count) << c.countLine;
        } else {
            // A count line without any figure is refused with "<ERR>" before any check is read.
            EXPECT_FALSE(s.link.UploadChecks(s.tag)) << c.countLine;
            EXPECT_TRUE(s.Sim().WaitHeard("<ERR>", 1, 30s)) << c.countLine;
            EXPECT_TRUE(s.batches.empty()) << c.countLine;
        }
        s.link.CloseTerminal();
    }
}

TEST(UploadChecks, countLineWithoutCarriageReturn_isSilence_StricterThanProtocol)
{
    TerminalSimOptions options;
    options.silenceFrom = 3;
    Session s(options);
    ASSERT_TRUE(s.Connect());
    // The terminal is silent from its third line on, and the injected "5" has no carriage return
    // after it. The port therefore never gets a complete count line, fails, and sends "<ERR>".
    s.Sim().Inject("<UPLOAD>\r5");
    EXPECT_FALSE(s.link.UploadChecks(s.tag));
    ASSERT_TRUE(s.Sim().WaitHeard("<ERR>", 1, 30s));
    EXPECT_EQ(s.Transcript(), (std::vector<std::string>{"-> <WAITUP>", "-> <ERR>"}));
}

}  // namespace
