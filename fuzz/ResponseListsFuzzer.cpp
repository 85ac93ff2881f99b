// The list helpers on any body: the split against the wire format, the id and label of
// every entry, the date-and-time text and order, and both sorts against the selection they
// stand for (on lists small enough for it) or against the bare properties of a stable sort.

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "settings/CFileStringList.h"
#include "web/ResponseLists.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The selection the sort replaces is quadratic; past this it is left to the properties.
constexpr std::size_t kSelectionLimit = 64;

std::vector<std::string> SplitBody(std::string body)
{
    std::vector<std::string> entries;
    if (!body.empty() && body.back() != '\n') {
        body += '\n';
    }
    while (!body.empty()) {
        const std::size_t end = body.find('\n');
        entries.push_back(body.substr(0, end));
        body.erase(0, end + 1);
    }
    return entries;
}

// strtoul with base 10 on the piece alone, as a signed 32-bit number.
int32_t PieceNumber(const std::string& entry, std::size_t position, std::size_t length)
{
    const std::string piece = position < entry.size() ? entry.substr(position, length) : std::string();
    return static_cast<int32_t>(std::strtoul(piece.c_str(), nullptr, 10));
}

int ReferenceCompare(const std::string& a, const std::string& b)
{
    static constexpr std::size_t kPieces[5][2] = {{4, 4}, {2, 2}, {0, 2}, {8, 2}, {10, 2}};
    for (const auto& piece : kPieces) {
        const int32_t x = PieceNumber(a, piece[0], piece[1]);
        const int32_t y = PieceNumber(b, piece[0], piece[1]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return 0;
}

bool TextLess(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

bool Less(int32_t mode, const std::string& a, const std::string& b)
{
    return mode == CFileStringList::SortByText ? TextLess(a, b) : CompareDateTime(a, b) < 0;
}

// The order the service's clients have always shown: round after round, the first entry
// that no later one is strictly smaller than.
std::vector<std::string> SelectionSort(int32_t mode, std::vector<std::string> lines)
{
    std::vector<std::string> sorted;
    while (!lines.empty()) {
        std::size_t smallest = 0;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (Less(mode, lines[i], lines[smallest])) {
                smallest = i;
            }
        }
        sorted.push_back(lines[smallest]);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(smallest));
    }
    return sorted;
}

void CheckEntry(const std::string& entry)
{
    const std::string id = EntryId(entry);
    const std::string label = EntryLabel(entry);
    if (entry.find(';') == std::string::npos) {
        FUZZ_CHECK(id.empty() && label.empty());
    } else {
        FUZZ_CHECK(label + ";" + id == entry);
        FUZZ_CHECK(id.find(';') == std::string::npos);
    }

    const auto piece = [&entry](std::size_t position, std::size_t length) {
        return position < entry.size() ? entry.substr(position, length) : std::string();
    };
    FUZZ_CHECK(FormatDateTime(entry)
               == piece(0, 2) + "/" + piece(2, 2) + "/" + piece(4, 4) + "   " + piece(8, 2) + ":"
                      + piece(10, 2));
}

// Every entry keeps its place among equals, and the result is ordered.
void CheckSorted(int32_t mode, const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    FUZZ_CHECK(after.size() == before.size());
    // Follow each entry to its place in the answer; copies of one text are taken in turn.
    std::map<std::string, std::pair<std::vector<std::size_t>, std::size_t>> places;
    for (std::size_t i = 0; i < before.size(); ++i) {
        places[before[i]].first.push_back(i);
    }
    std::vector<std::size_t> origin;
    origin.reserve(after.size());
    for (const std::string& entry : after) {
        auto found = places.find(entry);
        FUZZ_CHECK(found != places.end() && found->second.second < found->second.first.size());
        origin.push_back(found->second.first[found->second.second++]);
    }
    for (std::size_t i = 1; i < after.size(); ++i) {
        FUZZ_CHECK(!Less(mode, after[i], after[i - 1]));
        if (!Less(mode, after[i - 1], after[i])) {
            FUZZ_CHECK(origin[i - 1] < origin[i]);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const int32_t mode = static_cast<int32_t>(input.Below(3));
    const std::string body = input.Rest();

    CFileStringList list;
    list.SetSortMode(mode);
    list.Append("left over from the last answer");
    const std::vector<std::string> entries = SplitBody(body);
    FUZZ_CHECK(SplitLines(body, list, entries.size()));
    FUZZ_CHECK(list.Lines() == entries);
    FUZZ_CHECK(list.SortMode() == mode);
    if (!entries.empty()) {
        CFileStringList refused;
        refused.Append("left over");
        FUZZ_CHECK(!SplitLines(body, refused, entries.size() - 1) && refused.Count() == 0);
    }

    for (std::size_t i = 0; i < entries.size(); ++i) {
        CheckEntry(entries[i]);
        const std::string& other = entries[(i + 1) % entries.size()];
        const int order = CompareDateTime(entries[i], other);
        FUZZ_CHECK(order == ReferenceCompare(entries[i], other));
        FUZZ_CHECK(CompareDateTime(other, entries[i]) == -order);
    }

    list.SortEntries();
    if (mode != CFileStringList::SortByText && mode != CFileStringList::SortByDateTime) {
        FUZZ_CHECK(list.Lines() == entries);
    } else if (entries.size() <= kSelectionLimit) {
        FUZZ_CHECK(list.Lines() == SelectionSort(mode, entries));
    } else {
        CheckSorted(mode, entries, list.Lines());
    }
    return 0;
}
