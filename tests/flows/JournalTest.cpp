// The journal's file and its lines: one line of UTF-8 per record, a byte-order mark once,
// whole records from writers side by side, one previous file past 1 MiB, and a journal that
// cannot be written costing nothing but a line on the debug output.
#include "JournalLines.h"
#include "flows/Journal.h"
#include "flows/RunRecord.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh folder under the temporary directory and removes it afterwards.
class JournalFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the trailing XXXXXX in place, which is why the path is held in a
        // modifiable string and passed through data().
        std::string folder = (fs::temp_directory_path() / "dadudez-journal-XXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        // The trailing slash matters because file names are appended directly, as in m_folder +
        // Journal::kFileName.
        m_folder = folder + "/";
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string m_folder;
};

TEST(JournalText, windows1252BecomesUtf8OnOneLine)
{
    const struct
    {
        const char* name;
        std::string win1252;
        std::string utf8;
    } cases[] = {
        {"accents", "Op\xE9ra Ch\x9Cur Z\xE9nith", "Op\xC3\xA9ra Ch\xC5\x93ur Z\xC3\xA9nith"},
        {"euro and quotes", "\x80 \x93x\x94", "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D"},
        {"a hole of the code page", "a\x81z", "a\xEF\xBF\xBDz"},
        {"line ends and controls", "un\r\ndeux\ttrois\x7F", "un  deux trois "},
        {"plain", "COM3 115200", "COM3 115200"},
    };
    // The line-ends case shows that each control character becomes one space, so "\r\n" gives two
    // spaces and a record stays on one line.
    for (const auto& c : cases) {
        EXPECT_EQ(JournalText(c.win1252), c.utf8) << c.name;
    }
    // Line joins the timestamp and each "name: value" pair with " | ", and field names are
    // converted as well as values.
    EXPECT_EQ(Journal::Line("2026-12-13 15:42:07", {{"d\xE9roulement", "vidange"}, {"port", "COM3"}}),
              "2026-12-13 15:42:07 | d\xC3\xA9roulement: vidange | port: COM3");
}

TEST_F(JournalFolder, recordsAreAppendedWholeBehindOneByteOrderMark)
{
    const Journal journal(m_folder);
    journal.Append({{"connexion", "Connect\xE9"}});
    journal.Append({{"connexion", "Non connect\xE9"}});
    std::ifstream file(m_folder + Journal::kFileName, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF"));
    // Searching from index 1 finds no second mark, so the second Append added none.
    EXPECT_EQ(text.find("\xEF\xBB\xBF", 1), std::string::npos);
    const std::vector<std::string> lines = JournalLines(m_folder);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with(" | connexion: Connect\xC3\xA9")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with(" | connexion: Non connect\xC3\xA9")) << lines[1];
    // The length check shows the line is a 19-character timestamp followed by the field and
    // nothing else.
    EXPECT_EQ(lines[0].size(), std::string("2026-12-13 15:42:07 | connexion: Connect\xC3\xA9").size());
}

// Past 1 MiB the file becomes the previous one, and the one before that is dropped: the two
// never hold more than about 2 MiB, and no record is split between them.
TEST_F(JournalFolder, rollsOverPastOneMebibyteKeepingOnePreviousFile)
{
    const Journal journal(m_folder);
    const std::string filler(1000, 'x');
    std::size_t appended = 0;
    for (int round = 0; round < 2; ++round) {
        // Each record is a bit over 1000 bytes, so around a thousand of them pass 1 MiB; appending
        // then goes on to the next multiple of 1100, which leaves some records in the new current
        // file.
        while (!fs::exists(m_folder + Journal::kPreviousFileName) || appended % 1100 != 0) {
            journal.Append({{"n", std::to_string(appended++)}, {"f", filler}});
        }
    }
    EXPECT_LE(fs::file_size(m_folder + Journal::kFileName), Journal::kRollOverBytes);
    EXPECT_LE(fs::file_size(m_folder + Journal::kPreviousFileName), Journal::kRollOverBytes);
    const std::vector<std::string> previous = JournalLines(m_folder, Journal::kPreviousFileName);
    const std::vector<std::string> current = JournalLines(m_folder);
    ASSERT_FALSE(previous.empty());
    ASSERT_FALSE(current.empty());
    // The newest record is the last of the current file, and the current file carries on
    // where the previous one stopped.
    EXPECT_NE(current.back().find("| n: " + std::to_string(appended - 1) + " |"), std::string::npos);
    // The number comes after "| n: " (5 characters), and stoul stops at the following space: "...
    // | n: 1011 | f: xxx" gives 1011, so the current file must begin with 1012.
    const std::size_t lastPrevious = std::stoul(previous.back().substr(previous.back().find("| n: ") + 5));
    EXPECT_NE(current.front().find("| n: " + std::to_string(lastPrevious + 1) + " |"), std::string::npos);
    for (const auto& lines : {previous, current}) {
        for (const std::string& line : lines) {
            // Every record ends with the whole filler, so a record split across the two files
            // would fail here.
            ASSERT_TRUE(line.ends_with(filler)) << "a record was cut";
        }
    }
}

TEST_F(JournalFolder, writersSideBySideLeaveOnlyWholeRecords)
{
    const std::string filler(1000, 'y');
    // Each thread opens its own Journal on the same folder, so records must stay whole across
    // separate Journal objects; 400 records of about 1 KB stay under the roll-over, so all of them
    // are in one file.
    const auto write = [&](const std::string& who) {
        const Journal journal(m_folder);
        for (int i = 0; i < 200; ++i) {
            journal.Append({{"copie", who}, {"f", filler}});
        }
    };
    std::thread first(write, "A");
    std::thread second(write, "B");
    first.join();
    second.join();
    const std::vector<std::string> lines = JournalLines(m_folder);
    ASSERT_EQ(lines.size(), 400u);
    for (const std::string& line : lines) {
        EXPECT_TRUE(line.ends_with(" | f: " + filler)) << line.substr(0, 80);
    }
}

TEST(Journal, oneThatCannotBeWrittenSaysSoOnTheDebugOutputAndNothingElse)
{
    testing::internal::CaptureStderr();
    // The folder cannot exist, so the write fails; the test passes only if Append throws nothing
    // and the debug output mentions the journal.
    Journal("/nonexistent/dadudez/").Append({{"connexion", "Connect\xE9"}});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("journal"), std::string::npos) << said;
}

// Where a run stopped and why, as the journal's last field says it.
TEST(RunRecordFields, theCauseNamesTheTerminalsStepAndLineAndTheServicesAnswer)
{
    const struct
    {
        const char* name;
        LinkReport terminal;
        std::string webCause;
        std::string otherCause;
        std::string cause;
    } cases[] = {
        {"none", {}, "", "", "aucune"},
        {"terminal",
         {.step = "salutation", .cause = "aucune r\xE9ponse valable depuis 1 min"},
         "",
         "",
         "terminal, salutation : aucune r\xE9ponse valable depuis 1 min"},
        {"terminal line",
         {.step = "\xE9"
                  "criture de la base",
          .line = 7,
          .cause = "accus\xE9 erron\xE9"},
         "",
         "",
         "terminal, \xE9"
         "criture de la base, ligne 7 : accus\xE9 erron\xE9"},
        {"service",
         {},
         "op\xE9ration 51, aucune r\xE9ponse",
         "",
         "service, op\xE9ration 51, aucune r\xE9ponse"},
        {"both",
         {.step = "lecture des contr\xF4les", .line = 3, .cause = "envoi refus\xE9 par le service"},
         "op\xE9ration 61, HTTP 200, text/ko",
         "",
         "terminal, lecture des contr\xF4les, ligne 3 : envoi refus\xE9 par le service ; service, "
         "op\xE9ration 61, "
         "HTTP 200, text/ko"},
        {"operator",
         {},
         "",
         "choix de l'\xE9v\xE9nement abandonn\xE9",
         "choix de l'\xE9v\xE9nement abandonn\xE9"},
    };
    for (const auto& c : cases) {
        // Whatever the case, the cause is the last field: "terminal, step[, ligne N] : cause" for
        // the terminal, "service, ..." for the web cause, both joined by " ; ", the operator's
        // cause alone, and "aucune" when there is none.
        RunRecord record{.flow = "dadudeznisation", .login = "guichet"};
        record.terminal = c.terminal;
        record.webCause = c.webCause;
        record.otherCause = c.otherCause;
        const std::vector<JournalField> fields = RunRecordFields(record);
        ASSERT_FALSE(fields.empty());
        EXPECT_EQ(fields.back().name, "cause");
        EXPECT_EQ(fields.back().value, c.cause) << c.name;
    }
}

}  // namespace
