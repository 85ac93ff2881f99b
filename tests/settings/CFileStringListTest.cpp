/*
 * Tests how CFileStringList loads and saves its list of lines, each test running in its own
 * temporary folder set up by the fixture. Load cases are tables of raw file bytes and a checksum
 * flag, mapped to the status Load returns and the entries it leaves; in these cases 0 means
 * loaded, -1 that the path could not be opened, and -2 that the content was rejected. Save cases
 * check the CRLF bytes written over old content, and a round trip checks every byte in each
 * scramble and checksum mode. Failed saves must return 0 and leave the target and no temporary
 * file behind.
 */
#include "settings/CFileStringList.h"

#include "CFileStringListFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct LoadCase
{
    // Used both as the generated test name and by PrintTo, so it must be a valid test name and
    // unique among the cases.
    const char* name;
    std::string bytes;
    bool checksum;
    int32_t status;
    // Expected entries after the load; empty whenever the load fails, because the "left over"
    // entry must be cleared.
    Lines entries;
};

// Makes gtest print a case by its name rather than dumping its raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

class CFileStringListLoadTest : public CFileStringListTest, public testing::WithParamInterface<LoadCase>
{ };

TEST_P(CFileStringListLoadTest, loadsPlainFile)
{
    const LoadCase& c = GetParam();
    const std::string path = m_folder / "list.dat";
    WriteBytes(path, c.bytes);
    CFileStringList list = ListOf({"left over"});
    // The second argument is the scramble flag, off here, so only the plain and checksum layouts
    // are read.
    EXPECT_EQ(list.Load(path, false, c.checksum), c.status);
    EXPECT_EQ(list.Lines(), c.entries);
    EXPECT_EQ(list.Path(), path);
}

// Only a line feed ends an entry, and a carriage return directly before it is dropped:
// "a\rb\r\nc\r" yields "a\rb" and "c\r". The checksum line is never an entry, and per
// SettingsChecksumTest "404A123" is the sum for "abc". An empty file is -2 with the checksum but
// one empty entry without it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CFileStringListLoadTest,
    testing::Values(LoadCase{"checksumEmptyFileFails", "", true, -2, {}},
                    LoadCase{"checksumOnlyZeroLineIsEmptyList", "0000\r\n", true, 0, {}},
                    LoadCase{"checksumLastLineWithoutLineEnd", "abc\r\n404A123", true, 0, {"abc"}},
                    LoadCase{"checksumWorkedExample", "abc\r\n404A123\r\n", true, 0, {"abc"}},
                    LoadCase{"checksumIgnoresLineEnds", "a\r\nbc\r\n404A123\r\n", true, 0, {"a", "bc"}},
                    LoadCase{
                        "checksumEmptyEntryCountsNothing", "\r\nabc\r\n404A123\r\n", true, 0, {"", "abc"}},
                    LoadCase{"checksumLowercaseFails", "abc\r\n404a123\r\n", true, -2, {}},
                    LoadCase{"checksumWrongFails", "abd\r\n404A123\r\n", true, -2, {}},
                    LoadCase{"checksumLineFeedOnly", "abc\n404A123\n", true, 0, {"abc"}},
                    LoadCase{"plainEmptyFileIsOneEmptyEntry", "", false, 0, {""}},
                    LoadCase{"plainThreeLines", "x\r\ny\r\nz\r\n", false, 0, {"x", "y", "z"}},
                    LoadCase{"plainLastLineWithoutLineEnd", "x\r\ny\r\nz", false, 0, {"x", "y", "z"}},
                    LoadCase{"plainMixedLineEnds", "x\ny\r\nz\n", false, 0, {"x", "y", "z"}},
                    LoadCase{"plainEmptyLastLine", "x\r\n\r\n", false, 0, {"x", ""}},
                    LoadCase{"plainLoneCarriageReturnKept", "a\rb\r\nc\r", false, 0, {"a\rb", "c\r"}},
                    LoadCase{"plainNulByteKept", Bytes("a\0b\r\n", 5), false, 0, {Bytes("a\0b", 3)}},
                    LoadCase{"plainHighBytesKept", "\xE9t\xE9\r\n", false, 0, {"\xE9t\xE9"}}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST_F(CFileStringListTest, loadOfMissingFileOrFolder_clearsListAndRemembersPath)
{
    // A missing file and a path naming a folder must both give -1.
    for (const std::string& path : {m_folder / "missing.dat", m_folder.Path()}) {
        ExpectLoadFails(path);
    }
}

TEST_F(CFileStringListTest, loadOfForeignFiles_givesDefinedOutcome)
{
    std::string garbage;
    for (int i = 0; i < 100000; ++i) {
        // A fixed, repeatable byte pattern of every value, so the file is neither a valid checksum
        // file nor free of NUL or line-end bytes.
        garbage += static_cast<char>((i * 7919 + i / 13) & 0xFF);
    }
    const std::string path = m_folder / "foreign.dat";
    WriteBytes(path, garbage);
    for (const bool scramble : {false, true}) {
        CFileStringList list;
        // With the checksum required the foreign file is rejected with an empty list; without it,
        // the same bytes load with status 0 and at least one entry.
        EXPECT_EQ(list.Load(path, scramble, true), -2) << "scramble " << scramble;
        EXPECT_EQ(list.Count(), 0u);
        EXPECT_EQ(list.Load(path, scramble, false), 0) << "scramble " << scramble;
        EXPECT_GE(list.Count(), 1u);
        if (scramble) {
            for (const auto& entry : list.Lines()) {
                // Scrambled reading never produces a NUL byte, even from bytes that are not hex.
                EXPECT_EQ(entry.find('\0'), std::string::npos);
            }
        }
    }
}

// Real settings files are under a kilobyte. One past the limit is damaged in every mode and
// is not read: a file of line feeds would otherwise cost about fifty bytes of memory a byte,
// and a sparse one of gigabytes would never finish.
TEST_F(CFileStringListTest, loadOfOversizedFile_isDamagedWithoutReadingIt_Mended)
{
    const std::size_t limit = CFileStringList::kMaxFileBytes;
    const std::string path = m_folder / "big.dat";
    struct SizeCase
    {
        const char* name;
        std::string bytes;
        int32_t uncheckedStatus;
    };
    const SizeCase cases[] = {
        {"line feeds at the limit", std::string(limit, '\n'), 0},
        {"line feeds past the limit", std::string(limit + 1, '\n'), -2},
        {"one long line past the limit", std::string(10 * limit, 'A'), -2},
    };
    for (const SizeCase& c : cases) {
        WriteBytes(path, c.bytes);
        for (const bool scramble : {false, true}) {
            CFileStringList list = ListOf({"left over"});
            EXPECT_EQ(list.Load(path, scramble, false), c.uncheckedStatus) << c.name;
            // A file of exactly limit line feeds yields limit empty entries, one per line end,
            // since a final line end adds no extra entry.
            EXPECT_EQ(list.Count(), c.uncheckedStatus == 0 ? limit : 0u) << c.name;
            // In checksum mode all three files are rejected, the one at the limit included.
            EXPECT_EQ(list.Load(path, scramble, true), -2) << c.name;
            EXPECT_EQ(list.Count(), 0u) << c.name;
            EXPECT_EQ(list.Path(), path);
        }
    }
    // Nor is such a file ever written: what is saved can be loaded again.
    WriteBytes(path, "old");
    // Scrambling doubles each entry's length, so limit / 2 bytes become limit hex characters; with
    // the line end and checksum line the file would pass the limit, and SaveAs refuses it with 0,
    // leaving "old" in place.
    CFileStringList huge = ListOf({std::string(limit / 2, 'p')});
    EXPECT_EQ(huge.SaveAs(path, true, true), 0);
    EXPECT_EQ(ReadBytes(path), "old");

    WriteBytes(path, "");
    // A sparse file of 4 GiB (4 << 30 bytes); it must be rejected from its size alone, not by
    // reading it.
    std::filesystem::resize_file(path, 4ULL << 30);
    CFileStringList sparse;
    EXPECT_EQ(sparse.Load(path, true, false), -2);
}

struct SaveCase
{
    const char* name;
    Lines entries;
    bool checksum;
    std::string bytes;
};

void PrintTo(const SaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class CFileStringListSaveTest : public CFileStringListTest, public testing::WithParamInterface<SaveCase>
{ };

TEST_P(CFileStringListSaveTest, writesCrLfLinesOverOldContent)
{
    const SaveCase& c = GetParam();
    const std::string path = m_folder / "list.dat";
    WriteBytes(path, "old content that must go\r\n");
    CFileStringList list = ListOf(c.entries);
    EXPECT_EQ(list.SaveAs(path, false, c.checksum), 1);
    EXPECT_EQ(ReadBytes(path), c.bytes);
    EXPECT_EQ(list.Path(), path);
    // A successful save must not leave its temporary file next to the target.
    EXPECT_FALSE(Exists(TemporaryPathFor(m_folder / "list.dat")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CFileStringListSaveTest,
    testing::Values(SaveCase{"plainPort", {"COM3"}, false, "COM3\r\n"},
                    SaveCase{"plainEmptyEntries", {"", "x", ""}, false, "\r\nx\r\n\r\n"},
                    SaveCase{"checksumWorkedExample", {"abc"}, true, "abc\r\n404A123\r\n"},
                    SaveCase{"emptyListPlain", {}, false, ""},
                    SaveCase{"emptyListChecksum", {}, true, "0000\r\n"}),
    [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST_F(CFileStringListTest, saveThenLoad_roundTripsEveryByteInEveryMode)
{
    std::string allBytes;
    for (int b = 1; b <= 255; ++b) {
        // Carriage return and line feed would split or change the entry, so they become 'x'; byte
        // 0 is left out.
        allBytes += static_cast<char>(b == '\n' || b == '\r' ? 'x' : b);
    }
    // Empty first and last entries check that edge lines survive, and the 256 KiB entry (1 << 18
    // bytes) checks a long line in each mode.
    const Lines entries = {"", allBytes, "KEEP", std::string(1 << 18, '\xE9'), ""};
    const std::string path = m_folder / "round.dat";
    for (const bool scramble : {false, true}) {
        for (const bool checksum : {false, true}) {
            CFileStringList saved = ListOf(entries);
            ASSERT_EQ(saved.SaveAs(path, scramble, checksum), 1);
            CFileStringList loaded;
            EXPECT_EQ(loaded.Load(path, scramble, checksum), 0);
            EXPECT_TRUE(loaded.Lines() == entries) << "scramble " << scramble << " checksum " << checksum;
        }
    }
}

TEST_F(CFileStringListTest, scrambledFile_holdsOnlyUppercaseHexLines)
{
    const std::string path = m_folder / "scrambled.dat";
    CFileStringList list = ListOf({"", "KEEP", "NOKEEP", "mot de passe \xE9"});
    ASSERT_EQ(list.SaveAs(path, true, true), 1);
    const std::string bytes = ReadBytes(path);
    CFileStringList raw;
    ASSERT_EQ(raw.Load(path, false, false), 0);
    // Reading the scrambled file plainly shows its stored layout, one line per entry plus the
    // checksum line.
    ASSERT_EQ(raw.Count(), 5u) << "four entries and the checksum line";
    EXPECT_EQ(raw.Get(0), "");
    // "KEEP" stored as 8 hex characters and "NOKEEP" as 12: two per byte.
    EXPECT_EQ(raw.Get(1).size(), 8u);
    EXPECT_EQ(raw.Get(2).size(), 12u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(raw.Get(i).find_first_not_of("0123456789ABCDEF"), std::string::npos) << raw.Get(i);
    }
    // The plain text must not appear anywhere in the stored bytes.
    EXPECT_EQ(bytes.find("mot de passe"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

TEST_F(CFileStringListTest, saveWithoutRememberedPath_writesNothing)
{
    CFileStringList list = ListOf({"COM1"});
    EXPECT_EQ(list.Save(false, false), 0);
    EXPECT_EQ(list.SaveAs("", false, false), 0);
    // Neither call may create a file, a temporary file included.
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path()));
}

TEST_F(CFileStringListTest, save_usesPathRememberedByFailedLoad)
{
    const std::string path = m_folder / "defaut_Zorazo.dat";
    CFileStringList list;
    // The load fails because the file is missing, yet the path is remembered for the later Save.
    EXPECT_EQ(list.Load(path, false, false), -1);
    list.Append("COM4");
    EXPECT_EQ(list.Save(false, false), 1);
    EXPECT_EQ(ReadBytes(path), "COM4\r\n");
    EXPECT_FALSE(Exists(TemporaryPathFor(m_folder / "defaut_Zorazo.dat")));
}

TEST_F(CFileStringListTest, relativePathWithoutFolder_savesThroughTildeName)
{
    CFileStringList list = ListOf({"COM2"});
    EXPECT_EQ(list.SaveAs("plain.dat", false, false), 1);
    EXPECT_EQ(ReadBytes(m_folder / "plain.dat"), "COM2\r\n");
    // A folder at the temporary name makes the next save of the same relative path fail.
    std::filesystem::create_directory(TemporaryPathFor(m_folder / "plain.dat"));
    ExpectFailedSaveKeepsTarget("plain.dat", TemporaryPathFor("plain.dat"));
}

TEST_F(CFileStringListTest, failedSave_whenFolderIsMissing)
{
    CFileStringList list = ListOf({"x"});
    EXPECT_EQ(list.SaveAs(m_folder / "no/such/folder.dat", false, false), 0);
    // SaveAs does not create missing folders.
    EXPECT_FALSE(Exists(m_folder / "no"));
}

TEST_F(CFileStringListTest, failedSave_whenTemporaryPathIsAFolder)
{
    std::filesystem::create_directory(TemporaryPathFor(m_folder / "target.dat"));
    ExpectFailedSaveKeepsTarget(m_folder / "target.dat", TemporaryPathFor(m_folder / "target.dat"));
    // The folder occupying the temporary name is left untouched.
    EXPECT_TRUE(std::filesystem::is_directory(TemporaryPathFor(m_folder / "target.dat")));
}

TEST_F(CFileStringListTest, failedSave_whenTargetIsAFolder_removesTemporaryFile)
{
    const std::string target = m_folder / "target.dat";
    std::filesystem::create_directory(target);
    CFileStringList list = ListOf({"x"});
    EXPECT_EQ(list.SaveAs(target, false, false), 0);
    EXPECT_TRUE(std::filesystem::is_directory(target));
    // The rename onto a folder fails, and the temporary file written before it is removed.
    EXPECT_FALSE(Exists(TemporaryPathFor(m_folder / "target.dat")));
}

TEST_F(CFileStringListTest, entryAccess)
{
    CFileStringList list("start.dat");
    EXPECT_EQ(list.Path(), "start.dat");
    // A new list sorts by text by default.
    EXPECT_EQ(list.SortMode(), CFileStringList::SortByText);
    // Append returns the new entry's index: 0, then 1.
    EXPECT_EQ(list.Append("b"), 0u);
    EXPECT_EQ(list.Append("c"), 1u);
    // Prepend puts "a" first; the value it returns here is 2.
    EXPECT_EQ(list.Prepend("a"), 2u);
    EXPECT_EQ(list.Lines(), (Lines{"a", "b", "c"}));
    list.Set(1, "B");
    // Set with an index past the end changes nothing, and Get past the end returns an empty
    // string.
    list.Set(3, "ignored");
    EXPECT_EQ(list.Get(1), "B");
    EXPECT_EQ(list.Get(3), "");
    EXPECT_EQ(list.Count(), 3u);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Get(0), "");
}

}  // namespace
