/*
 * Tests the response-list helpers. SplitLines replaces a CFileStringList's entries with the lines
 * of a body, up to a limit. EntryLabel and EntryId split an entry at its last semicolon.
 * FormatDateTime lays out a day-month-year-hour-minute text for display, CompareDateTime orders
 * two such texts, and SortEntries sorts a list by its sort mode. ListOf builds the lists the tests
 * start from, with the mode set before any entry is appended.
 */
#include "web/ResponseLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

CFileStringList ListOf(const Lines& lines, int32_t mode)
{
    CFileStringList list;
    list.SetSortMode(mode);
    for (const auto& line : lines) {
        list.Append(line);
    }
    return list;
}

struct SplitCase
{
    const char* name;
    std::string body;
    Lines entries;
};

// Makes gtest print only the case name for a failing case, instead of the body's raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class SplitLinesTest : public testing::TestWithParam<SplitCase>
{ };

// The list starts with one leftover entry in SortByDateTime mode. SplitLines must drop that entry
// but keep the mode, and the limit equals the expected count, so every case sits exactly at its
// limit.
TEST_P(SplitLinesTest, replacesEntriesAndKeepsSortMode)
{
    CFileStringList list = ListOf({"left over"}, CFileStringList::SortByDateTime);
    EXPECT_TRUE(SplitLines(GetParam().body, list, GetParam().entries.size()));
    EXPECT_EQ(list.Lines(), GetParam().entries);
    EXPECT_EQ(list.SortMode(), CFileStringList::SortByDateTime);
}

// A body of more lines than the list may hold is refused whole, whatever makes its lines:
// empty ones cost as much as any.
TEST(SplitLinesLimit, moreLinesThanTheLimitLeaveTheListEmpty_StricterThanProtocol)
{
    const struct
    {
        std::string body;
        std::size_t limit;
        bool taken;
    } cases[] = {
        {"a\nb\nc", 3, true},
        {"a\nb\nc\n", 3, true},
        {"a\nb\nc\nd", 3, false},
        {"\n\n\n", 3, true},
        {"\n\n\n\n", 3, false},
        {"", 0, true},
        {"\n", 0, false},
        {std::string(kMaxChoiceEntries, '\n'), kMaxChoiceEntries, true},
        {std::string(kMaxChoiceEntries + 1, '\n'), kMaxChoiceEntries, false},
    };
    for (const auto& c : cases) {
        CFileStringList list = ListOf({"left over"}, CFileStringList::SortByText);
        EXPECT_EQ(SplitLines(c.body, list, c.limit), c.taken) << c.body.size() << " bytes, limit " << c.limit;
        // The expected count follows the splitting rule: one entry per line feed, plus one when
        // the body ends in text. "a\nb\nc" gives 2 + 1 = 3, and "\n\n\n" gives 3 + 0. A refused
        // body leaves 0, since the leftover entry is gone too.
        EXPECT_EQ(list.Count(), c.taken
                                    ? static_cast<std::size_t>(std::count(c.body.begin(), c.body.end(), '\n'))
                                          + (!c.body.empty() && c.body.back() != '\n')
                                    : 0u);
    }
}

// A final line feed adds no empty entry but a second one does. CR is neither stripped nor a
// separator, and NUL and high bytes pass through. The NUL case builds its strings with explicit
// lengths, because a plain literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitLinesTest,
    testing::Values(SplitCase{"emptyBody", "", {}}, SplitCase{"oneLineFeed", "\n", {""}},
                    SplitCase{"twoLinesWithoutFinalFeed", "a;1\nb;2", {"a;1", "b;2"}},
                    SplitCase{"twoLinesWithFinalFeed", "a;1\nb;2\n", {"a;1", "b;2"}},
                    SplitCase{"twoFinalFeedsGiveEmptyLastEntry", "a\n\n", {"a", ""}},
                    SplitCase{"emptyLinesInside", "\na\n\nb", {"", "a", "", "b"}},
                    SplitCase{"carriageReturnStaysInEntry", "a;1\r\nb;2\r\n", {"a;1\r", "b;2\r"}},
                    SplitCase{"loneCarriageReturnIsNoSeparator", "a\rb", {"a\rb"}},
                    SplitCase{"nulAndHighBytesKept_StricterThanProtocol",
                              std::string("\xE9\0x\n", 4),
                              {std::string("\xE9\0x", 3)}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// The text after the last ";" is the id and the text before it is the label. With no ";" both are
// empty, and a trailing CR stays in the id.
TEST(EntryTest, idAndLabelSplitAtLastSemicolon)
{
    struct Case
    {
        std::string entry;
        std::string label;
        std::string id;
    };
    const std::vector<Case> cases = {
        {"Gala;Salle B;42", "Gala;Salle B", "42"},
        {"Gala", "", ""},
        {"Gala;", "Gala", ""},
        {";7", "", "7"},
        {";", "", ""},
        {"", "", ""},
        {"Concert;12\r", "Concert", "12\r"},
        {"251220062030;981", "251220062030", "981"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EntryLabel(c.entry), c.label) << c.entry;
        EXPECT_EQ(EntryId(c.entry), c.id) << c.entry;
    }
}

TEST(FormatDateTimeTest, piecesByPositionWithEverySeparator)
{
    // Positions are fixed: 2 characters of day, 2 of month, 4 of year, three spaces, 2 of hour,
    // ":" and 2 of minute. The separators are written even when the text runs out, and text past
    // 12 characters is ignored. Characters are not checked, so "ab/cd.efghij" yields day "ab",
    // month "/c" and year "d.ef".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"251220062030", "25/12/2006   20:30"},
        {EntryLabel("251220062030;981"), "25/12/2006   20:30"},
        {"251220062030 Salle B", "25/12/2006   20:30"},
        {"25122006203", "25/12/2006   20:3"},
        {"2512200620", "25/12/2006   20:"},
        {"25122", "25/12/2   :"},
        {"2", "2//   :"},
        {"", "//   :"},
        {"ab/cd.efghij", "ab//c/d.ef   gh:ij"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(FormatDateTime(text), shown) << text;
    }
}

TEST(CompareDateTimeTest, piecesInOrderYearMonthDayHourMinute)
{
    // Each piece is compared in the order year, month, day, hour, minute. So 31/12/2006 sorts
    // before 01/01/2007, even though its text is larger.
    struct Case
    {
        std::string a;
        std::string b;
        int expected;
    };
    const std::vector<Case> cases = {
        {"241220062030;1", "251220061000;2", -1},
        {"010120070000;3", "311220062359;1", 1},
        {"311220062359", "010120070000", -1},
        {"011220060000", "301120062359", 1},
        {"251220062030;1", "251220062030;2", 0},
        {"251220062031", "251220062030", 1},
        {"251220062130", "251220062059", 1},
        // Missing pieces count as 0.
        {"2512", "251220062030", -1},
        {"", "", 0},
        {"", "000000000000", 0},
        // strtoul: leading blanks and a sign, reading stops at the first non-figure.
        {" 5122006", "05122006", 0},
        {"+5122006", "05122006", 0},
        {"5x122006", "05122006", 0},
        {"x5122006", "00122006", 0},
        // "-1" wraps to 0xFFFFFFFF, which is -1 as a signed 32-bit number.
        {"-1122006", "00122006", -1},
        {"0101-999", "01010000", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareDateTime(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // Each case is also checked with its sides swapped, so the result must flip its sign.
        EXPECT_EQ(CompareDateTime(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

struct SortCase
{
    const char* name;
    int32_t mode;
    Lines entries;
    Lines sorted;
};

void PrintTo(const SortCase& c, std::ostream* os)
{
    *os << c.name;
}

class SortEntriesTest : public testing::TestWithParam<SortCase>
{ };

// SortEntries must keep the mode and be stable: entries that compare equal stay in their starting
// order.
TEST_P(SortEntriesTest, stableAscendingByMode)
{
    CFileStringList list = ListOf(GetParam().entries, GetParam().mode);
    list.SortEntries();
    EXPECT_EQ(list.Lines(), GetParam().sorted);
    EXPECT_EQ(list.SortMode(), GetParam().mode);
}

// The text sort compares bytes as unsigned, so the high-byte entries come after ASCII and capitals
// come before small letters. A prefix sorts before its extensions. The date sort looks only at the
// pieces, so equal dates keep the answer's order, and text such as "Gala" reads as all zeros. Mode
// 7 changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortEntriesTest,
    testing::Values(
        SortCase{"textEmpty", CFileStringList::SortByText, {}, {}},
        SortCase{"textBytesUnsigned",
                 CFileStringList::SortByText,
                 {"apple", "\xE9t\xE9", "Zoo", "", "zebra", "\x80uro"},
                 {"", "Zoo", "apple", "zebra", "\x80uro", "\xE9t\xE9"}},
        SortCase{"textPrefixFirst",
                 CFileStringList::SortByText,
                 {"abc", "ab", "abd", "a"},
                 {"a", "ab", "abc", "abd"}},
        SortCase{"dateTimeEarliestFirst",
                 CFileStringList::SortByDateTime,
                 {"050120071900;3", "251220061000;2", "241220062030;1"},
                 {"241220062030;1", "251220061000;2", "050120071900;3"}},
        SortCase{"dateTimeTiesKeepAnswerOrder",
                 CFileStringList::SortByDateTime,
                 {"251220062030;b", "241220062030;x", "251220062030;a", "251220062030;c", "241220062030;w"},
                 {"241220062030;x", "241220062030;w", "251220062030;b", "251220062030;a", "251220062030;c"}},
        SortCase{"dateTimeShortEntriesCountAsZero",
                 CFileStringList::SortByDateTime,
                 {"251220062030;1", "Gala", "", "2512;2"},
                 {"Gala", "", "2512;2", "251220062030;1"}},
        SortCase{"unknownModeKeepsOrder", 7, {"b", "a", "c"}, {"b", "a", "c"}}),
    [](const testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

}  // namespace
