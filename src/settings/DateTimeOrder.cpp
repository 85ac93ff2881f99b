#include "settings/DateTimeOrder.h"

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

// strtoul with base 10 on the piece alone, taken as a signed 32-bit number: leading
// blanks and a sign accepted, reading stops at the first non-figure, nothing read gives 0.
// Written out because the C library's blanks follow the locale the UI sets.
std::int32_t PieceNumber(const std::string& text, std::size_t position, std::size_t length)
{
    const std::size_t end = std::min(text.size(), position + length);
    std::size_t i = std::min(position, end);
    while (i < end && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint32_t value = 0;
    for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<std::int32_t>(value);
}

struct DateTimeKey
{
    std::int32_t year;
    std::int32_t month;
    std::int32_t day;
    std::int32_t hour;
    std::int32_t minute;

    auto operator<=>(const DateTimeKey&) const = default;
};

DateTimeKey KeyOf(const std::string& entry)
{
    return {PieceNumber(entry, 4, 4), PieceNumber(entry, 2, 2), PieceNumber(entry, 0, 2),
            PieceNumber(entry, 8, 2), PieceNumber(entry, 10, 2)};
}

}  // namespace

int CompareDateTime(const std::string& a, const std::string& b)
{
    const auto order = KeyOf(a) <=> KeyOf(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// The order is a strict weak order, so a stable sort yields exactly what a selection of
// the first strictly smallest entry, round after round, would give.
void StableSortByDateTime(std::vector<std::string>& lines)
{
    std::vector<std::pair<DateTimeKey, std::size_t>> keyed;
    keyed.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        keyed.emplace_back(KeyOf(lines[i]), i);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> sorted;
    sorted.reserve(lines.size());
    for (const auto& item : keyed) {
        sorted.push_back(std::move(lines[item.second]));
    }
    lines = std::move(sorted);
}
