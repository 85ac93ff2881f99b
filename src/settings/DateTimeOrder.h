#pragma once

#include <string>
#include <vector>

// The order of list entries that begin with "ddmmyyyyhhmm": by year, month, day, hour and
// minute, each piece read as a number (a missing or non-numeric piece counts as 0).

// -1, 0 or 1 by the date and time at the start of the two entries.
int CompareDateTime(const std::string& a, const std::string& b);
// Stable ascending order by that date and time, in n log n.
void StableSortByDateTime(std::vector<std::string>& lines);
