#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

// Comparisons of ASCII letters without regard to case, as header names, URL schemes and
// port names are compared.
inline bool SameIgnoringCase(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

inline bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, SameIgnoringCase);
}

inline bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}
