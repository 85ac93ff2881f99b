#include "flows/ListChoice.h"
#include "settings/CFileStringList.h"

#include <gtest/gtest.h>

namespace {

CFileStringList ListOf(const std::vector<std::string>& entries)
{
    CFileStringList list;
    for (const std::string& entry : entries) {
        list.Append(entry);
    }
    return list;
}

TEST(ListChoice, eachModeSortsACopyAndShowsOneLineAnEntryRowForRow)
{
    const struct
    {
        const char* name;
        std::vector<std::string> entries;
        DisplayMode mode;
        std::vector<std::string> sorted;
        std::vector<std::string> lines;
    } cases[] = {
        {"events by text, shown by their labels",
         {"Zoo;1", "Op\xE9ra;2", "Abba;3"},
         ModeEvent,
         {"Abba;3", "Op\xE9ra;2", "Zoo;1"},
         {"Abba", "Op\xE9ra", "Zoo"}},
        {"performances earliest first, shown as dates",
         {"150320252030;8", "010320251430;7", "010320252030;9\r"},
         ModePerformance,
         {"010320251430;7", "010320252030;9\r", "150320252030;8"},
         {"01/03/2025   14:30", "01/03/2025   20:30", "15/03/2025   20:30"}},
        {"raw entries as they stand",
         {"b;2", "a;1", "sans id"},
         ModeRaw,
         {"a;1", "b;2", "sans id"},
         {"a;1", "b;2", "sans id"}},
    };
    for (const auto& c : cases) {
        const CFileStringList list = ListOf(c.entries);
        const ListChoice offered = OfferedList(list, c.mode);
        EXPECT_EQ(offered.entries.Lines(), c.sorted) << c.name;
        EXPECT_EQ(offered.lines, c.lines) << c.name;
        EXPECT_EQ(list.Lines(), c.entries) << c.name << ": the caller's list is left as it was";
    }
}

TEST(ListChoice, theRowChosenIsItsWholeEntryAndNoRowIsNoEntry)
{
    const ListChoice offered = OfferedList(ListOf({"Zoo;1", "Abba;3"}), ModeEvent);
    EXPECT_EQ(offered.EntryAt(0), "Abba;3");
    EXPECT_EQ(offered.EntryAt(1), "Zoo;1");
    EXPECT_EQ(offered.EntryAt(std::nullopt), "");
    EXPECT_EQ(offered.EntryAt(2), "");
}

}  // namespace
