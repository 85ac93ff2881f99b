/*
 * Tests how the terminal link sends a base to a simulated terminal and how it empties one. Each
 * test connects a Session, runs DownloadBase or DrainTerminal with the greeting's version tag, and
 * then compares three things: the port's transcript, the progress reports and the base the
 * simulator stored. In transcripts, "-> " lines go from the port to the terminal and "<- " lines
 * come back. Fault cases set a TerminalSimOptions field to the terminal line, counted from the
 * greeting, where the terminal misbehaves.
 */
#include "TerminalTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// Appends the lines in order. In version 1 the first line is the base's header; in version 2 the
// third line is.
CFileStringList List(const std::vector<std::string>& lines)
{
    CFileStringList list;
    for (const auto& line : lines) {
        list.Append(line);
    }
    return list;
}

// The port's "<FINOK>" and the terminal's echo of it end every transfer that succeeds.
const std::vector<std::string> kFinished = {"-> <FINOK>", "<- <FINOK>"};

TEST(DownloadBase, version1_sendsCountHeaderAndFoldedRecordsAndEndsTheBarFull_StricterThanProtocol)
{
    Session s({});
    ASSERT_TRUE(s.Connect());
    ASSERT_EQ(s.tag, "<VERIFOK>");
    const auto base =
        List({"42;Th\xE9\xE2tre;Salle", "1;Andr\xE9 M\xDCLLER;0", "2;Fran\xC7ois \xC6\x8C\x9C;1"});
    ASSERT_TRUE(s.link.DownloadBase(s.tag, base));
    // The count line is the number of records, 2 for these three entries. The header drops its
    // "42;" field. Accented letters in the header and the records are folded as the expected lines
    // show, while the other bytes pass through unchanged.
    EXPECT_EQ(s.Transcript(),
              Concat({Checked({"2", "Theatre;Salle", "1;Andre MULLER;0", "2;FranCois \xC6\x8C\x9C;1"}),
                      kFinished}));
    // The bar ends full.
    EXPECT_EQ(s.progress.maximum, 2);
    EXPECT_EQ(s.progress.positions, (std::vector<int>{1, 2}));
    // The terminal keeps the count it was sent, not the number of entries.
    const auto stored = s.Sim().Base();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->count, "2");
    EXPECT_EQ(stored->lines.size(), 3u);
}

TEST(DownloadBase, version2_putsTheChosenEntriesUnfoldedAfterTheHeader)
{
    TerminalSimOptions options;
    options.version = 2;
    Session s(options);
    ASSERT_TRUE(s.Connect());
    ASSERT_EQ(s.tag, "<VERIFOK_2>");
    const std::string event = "F\xEAte de l'\xE9t\xE9;12";
    const std::string performance = "200720252030 Repr\xE9sentation;34";
    const auto base = List({event, performance, "34;En-t\xEAte", "r\xE9serv\xE9;1"});
    ASSERT_TRUE(s.link.DownloadBase(s.tag, base));
    // In version 2 the first two entries follow the header as they are, accents kept. Only the
    // entry after the header is a record, so the count is 1 and only that record is folded.
    EXPECT_EQ(s.Transcript(),
              Concat({Checked({"1", "En-tete", event, performance, "reserve;1"}), kFinished}));
    EXPECT_EQ(s.progress.positions, (std::vector<int>{1}));
}

TEST(DownloadBase, headerLine_losesItsFirstFieldOnly)
{
    Session s({});
    ASSERT_TRUE(s.Connect());
    // The header keeps everything after its first ';'. So "trail;" leaves an empty header, and an
    // entry without ';' stays whole.
    const struct
    {
        std::string entry;
        std::string header;
    } cases[] = {
        {"7;Header", "Header"}, {"Header without separator", "Header without separator"},
        {"a;b;c", "b;c"},       {";lead", "lead"},
        {"trail;", ""},
    };
    // Each base is a header alone: a count of 0, the header, then "<FINOK>".
    for (const auto& c : cases) {
        // All cases share one session, so only the lines added after this mark belong to the
        // current case.
        const std::size_t mark = s.Sim().Transcript().size();
        ASSERT_TRUE(s.link.DownloadBase(s.tag, List({c.entry}))) << c.entry;
        EXPECT_EQ(TranscriptFrom(s.Sim(), mark), Concat({Checked({"0", c.header}), kFinished})) << c.entry;
        EXPECT_EQ(s.progress.maximum, 0);
        EXPECT_TRUE(s.progress.positions.empty());
    }
}

TEST(DownloadBase, baseWithoutHeader_isRefusedBeforeAnythingIsSent_StricterThanProtocol)
{
    const struct
    {
        int version;
        std::vector<std::string> entries;
    } cases[] = {
        {1, {}},
        {2, {}},
        {2, {"event;1"}},
        {2, {"event;1", "performance;2"}},
    };
    for (const auto& c : cases) {
        TerminalSimOptions options;
        options.version = c.version;
        Session s(options);
        ASSERT_TRUE(s.Connect());
        // A header needs one entry in version 1 and three in version 2. With fewer, DownloadBase
        // fails and the "MARK" sent afterwards is the only line in the transcript, so nothing went
        // out and no progress began.
        EXPECT_FALSE(s.link.DownloadBase(s.tag, List(c.entries)));
        EXPECT_TRUE(s.port.SendChecked("MARK", 1000));
        EXPECT_EQ(s.Transcript(), Checked({"MARK"})) << c.version << " " << c.entries.size();
        EXPECT_EQ(s.progress.begins, 0);
    }
}

TEST(TerminalOperations, unknownVersionTag_sendsNothing)
{
    Session s({});
    ASSERT_TRUE(s.Connect());
    // Tags must match exactly. A different case, a trailing space and an unknown version are each
    // refused by all three operations before any line is sent.
    for (const std::string tag : {"", "<verifok>", "<VERIFOK> ", "<VERIFOK_3>"}) {
        EXPECT_FALSE(s.link.UploadChecks(tag));
        EXPECT_FALSE(s.link.DownloadBase(tag, List({"h", "r"})));
        EXPECT_FALSE(s.link.DrainTerminal(tag));
    }
    EXPECT_TRUE(s.port.SendChecked("MARK", 1000));
    EXPECT_EQ(s.Transcript(), Checked({"MARK"}));
}

// A two-record version-1 download whose terminal misbehaves at its k-th line; lines 1 and 2
// are the greeting, 3 acknowledges the count, 4 the header, 5 and 6 the records and 7
// echoes "<FINOK>".
TEST(DownloadBase, terminalFaults_failTheDownloadAtOnce)
{
    const std::vector<std::string> sent = {"2", "H", "r1", "r2"};
    // upTo(n) is the checked exchange of the first n lines of sent, the part that went through
    // before the fault.
    const auto upTo = [&](std::size_t lines) {
        return Checked({sent.begin(), sent.begin() + static_cast<long>(lines)});
    };
    const struct
    {
        const char* name;
        void (*set)(TerminalSimOptions&);
        std::vector<std::string> transcript;
    } cases[] = {
        {"wrong acknowledgement", [](TerminalSimOptions& o) { o.wrongAckAt = 4; },
         Concat({upTo(1), {"-> H", "<- 0;0"}})},
        {"err instead of an acknowledgement", [](TerminalSimOptions& o) { o.errAt = 5; },
         Concat({upTo(2), {"-> r1", "<- <ERR>"}})},
        {"silence", [](TerminalSimOptions& o) { o.silenceFrom = 6; }, Concat({upTo(3), {"-> r2"}})},
        {"finok with a trailing space", [](TerminalSimOptions& o) { o.trailingSpaceFrom = 7; },
         Concat({upTo(4), {"-> <FINOK>", "<- <FINOK> "}})},
        {"hang-up", [](TerminalSimOptions& o) { o.hangUpAt = 5; }, Concat({upTo(2), {"-> r1"}})},
    };
    for (const auto& c : cases) {
        TerminalSimOptions options;
        c.set(options);
        Session s(options);
        ASSERT_TRUE(s.Connect()) << c.name;
        // The base "x;H" sends the header "H". Each fault ends the download at the line where it
        // happens, so later lines never go out; in the silence case "r2" is sent and never
        // answered.
        EXPECT_FALSE(s.link.DownloadBase(s.tag, List({"x;H", "r1", "r2"}))) << c.name;
        EXPECT_EQ(s.Transcript(), c.transcript) << c.name;
        // Closing after a failed download still closes the port.
        s.link.CloseTerminal();
        EXPECT_FALSE(s.port.IsOpen()) << c.name;
    }
}

TEST(DrainTerminal, writesAnEmptyBase)
{
    const struct
    {
        int version;
        std::vector<std::string> lines;
    } cases[] = {
        {1, {"0", "empty"}},
        {2, {"0", "-", "-", "-"}},
    };
    for (const auto& c : cases) {
        TerminalSimOptions options;
        options.version = c.version;
        Session s(options);
        ASSERT_TRUE(s.Connect());
        // An empty base is a zero count followed by the version's header lines. No progress is
        // shown, and the terminal stores the zero count.
        EXPECT_TRUE(s.link.DrainTerminal(s.tag));
        EXPECT_EQ(s.Transcript(), Concat({Checked(c.lines), kFinished}));
        EXPECT_EQ(s.progress.begins, 0);
        const auto stored = s.Sim().Base();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->count, "0");
    }
}

TEST(DrainTerminal, errToTheHeader_stopsAfterTwoLines)
{
    TerminalSimOptions options;
    // The terminal's fourth line, counted from the greeting, is its answer to the header.
    options.errAt = 4;
    Session s(options);
    ASSERT_TRUE(s.Connect());
    EXPECT_FALSE(s.link.DrainTerminal(s.tag));
    EXPECT_EQ(s.Transcript(), (std::vector<std::string>{"-> 0", "<- 48;48", "-> empty", "<- <ERR>"}));
}

}  // namespace
