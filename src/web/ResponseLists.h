#pragma once

#include "settings/CFileStringList.h"
#include "settings/DateTimeOrder.h"

#include <cstddef>
#include <string>

// More entries than any real list holds. An answer of more lines is damaged, and splitting it
// would cost far more memory than its bytes: a lone line feed becomes a whole entry.
// Events of one account, or performances of one event:
inline constexpr std::size_t kMaxChoiceEntries = 10000;
// A ticket base (its header line and, for the terminal, the two chosen entries included):
// ten times the 100,000 tickets of the largest hall.
inline constexpr std::size_t kMaxTicketBaseLines = 1000000;

// Replaces the list's entries with the body's line-feed-separated lines and returns true; the
// sort-mode word is kept. A body of more than maxEntries lines leaves the list empty and
// returns false.
bool SplitLines(const std::string& body, CFileStringList& list, std::size_t maxEntries);
// The text after the entry's last ";", or empty.
std::string EntryId(const std::string& entry);
// The text before the entry's last ";", or empty (also when there is no ";").
std::string EntryLabel(const std::string& entry);
// "ddmmyyyyhhmm..." -> "dd/mm/yyyy   hh:mm"; missing pieces are shortened or empty.
std::string FormatDateTime(const std::string& text);
