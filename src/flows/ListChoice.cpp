#include "flows/ListChoice.h"

#include "flows/ListDisplayLine.h"
#include "settings/CFileStringList.h"

std::string ListChoice::EntryAt(std::optional<std::size_t> row) const
{
    return row && *row < entries.size() ? entries[*row] : std::string();
}

ListChoice OfferedList(const CFileStringList& list, DisplayMode mode)
{
    CFileStringList sorted;
    for (const std::string& entry : list.Lines()) {
        sorted.Append(entry);
    }
    if (mode == ModePerformance) {
        sorted.SetSortMode(CFileStringList::SortByDateTime);
    }
    sorted.SortEntries();
    ListChoice offered{sorted.Lines(), {}};
    offered.lines.reserve(offered.entries.size());
    for (const std::string& entry : offered.entries) {
        offered.lines.push_back(ListDisplayLine(entry, mode));
    }
    return offered;
}
