#pragma once

#include "settings/CFileStringList.h"
#include "settings/DateTimeOrder.h"

#include <string>

// Replaces the list's entries with the body's line-feed-separated lines; the sort-mode
// word is kept.
void SplitLines(const std::string& body, CFileStringList& list);
// The text after the entry's last ";", or empty.
std::string EntryId(const std::string& entry);
// The text before the entry's last ";", or empty (also when there is no ";").
std::string EntryLabel(const std::string& entry);
// "ddmmyyyyhhmm..." -> "dd/mm/yyyy   hh:mm"; missing pieces are shortened or empty.
std::string FormatDateTime(const std::string& text);
