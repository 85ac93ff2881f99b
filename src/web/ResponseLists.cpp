/*
 * Splits a response body into line entries of a CFileStringList, refusing any body whose line
 * count is over a given cap, and pulls apart "label;id" entries and packed date digits.
 */
#include "web/ResponseLists.h"

#include <algorithm>
#include <cstddef>

namespace {

// A piece of an entry by position, shortened or empty past the end of the text.
std::string Piece(const std::string& text, std::size_t position, std::size_t length)
{
    return position < text.size() ? text.substr(position, length) : std::string();
}

}  // namespace

bool SplitLines(const std::string& body, CFileStringList& list, std::size_t maxEntries)
{
    list.Clear();
    const std::size_t lineFeeds = static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n'));
    // The count matches the loop below: "a\nb" gives 1 line feed plus the unended tail, so 2;
    // "a\nb\n" gives 2; "" gives 0; "a\n\nb" gives 3, the middle one empty.
    const std::size_t entries = lineFeeds + (!body.empty() && body.back() != '\n' ? 1 : 0);
    if (entries > maxEntries) {
        return false;
    }
    list.Reserve(entries);
    std::size_t begin = 0;
    while (begin < body.size()) {
        std::size_t end = body.find('\n', begin);
        if (end == std::string::npos) {
            end = body.size();
        }
        list.Append(body.substr(begin, end - begin));
        begin = end + 1;
    }
    return true;
}

std::string EntryId(const std::string& entry)
{
    // The last ";" is taken, so "Gala;Nice;42" gives id "42" and label "Gala;Nice".
    const auto k = entry.rfind(';');
    return k == std::string::npos ? std::string() : entry.substr(k + 1);
}

std::string EntryLabel(const std::string& entry)
{
    const auto k = entry.rfind(';');
    return k == std::string::npos ? std::string() : entry.substr(0, k);
}

std::string FormatDateTime(const std::string& text)
{
    // "010220241930" gives "01/02/2024   19:30"; "0102" gives "01/02/   :".
    return Piece(text, 0, 2) + "/" + Piece(text, 2, 2) + "/" + Piece(text, 4, 4) + "   " + Piece(text, 8, 2)
           + ":" + Piece(text, 10, 2);
}
