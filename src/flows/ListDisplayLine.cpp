#include "flows/ListDisplayLine.h"

#include "web/ResponseLists.h"

#include <algorithm>

std::string ListDisplayLine(const std::string& entry, DisplayMode mode)
{
    const std::string line = mode == ModeEvent         ? EntryLabel(entry)
                             : mode == ModePerformance ? FormatDateTime(EntryLabel(entry))
                                                       : entry;
    // A new string of the shown length: a shortened one would keep the whole label's room,
    // and a list of ten thousand long labels would hold them all.
    return line.substr(0, std::min(line.size(), kMaxShownBytes));
}
