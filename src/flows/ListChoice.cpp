/*
 * Copies a list, sorts the copy, and builds one shown line for each sorted entry. A row the view
 * returns therefore indexes the entry behind it directly.
 */
#include "flows/ListChoice.h"

#include "flows/ListDisplayLine.h"

std::string ListChoice::EntryAt(std::optional<std::size_t> row) const
{
    // No row, or a row past the end, yields empty, the same as giving up.
    return row && *row < entries.Count() ? entries.Get(*row) : std::string();
}

ListChoice OfferedList(const CFileStringList& list, DisplayMode mode)
{
    ListChoice offered;
    for (const std::string& entry : list.Lines()) {
        offered.entries.Append(entry);
    }
    if (mode == ModePerformance) {
        offered.entries.SetSortMode(CFileStringList::SortByDateTime);
    }
    offered.entries.SortEntries();
    offered.lines.reserve(offered.entries.Count());
    for (const std::string& entry : offered.entries.Lines()) {
        offered.lines.push_back(ListDisplayLine(entry, mode));
    }
    return offered;
}
