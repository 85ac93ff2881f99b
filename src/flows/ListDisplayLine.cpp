#include "flows/ListDisplayLine.h"

#include "web/ResponseLists.h"

#include <algorithm>

std::string ListDisplayLine(const std::string& entry, DisplayMode mode)
{
    std::string line = mode == ModeEvent         ? EntryLabel(entry)
                       : mode == ModePerformance ? FormatDateTime(EntryLabel(entry))
                                                 : entry;
    line.resize(std::min(line.size(), kMaxShownBytes));
    return line;
}
