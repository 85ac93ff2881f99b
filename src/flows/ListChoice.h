#pragma once

#include "flows/DisplayMode.h"
#include "settings/CFileStringList.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// A list as the operator is offered it: a sorted copy of its entries (events by their
// text, performances earliest first) and the line each is shown as, row for row. The one
// copy of a list that may be tens of megabytes.
struct ListChoice
{
    CFileStringList entries;
    std::vector<std::string> lines;

    // The whole entry of the row chosen, or empty when the operator gave up.
    std::string EntryAt(std::optional<std::size_t> row) const;
};

// The list offered for a display mode; the caller's list is left as it was.
ListChoice OfferedList(const CFileStringList& list, DisplayMode mode);
