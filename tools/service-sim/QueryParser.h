#pragma once

#include <string>
#include <utility>
#include <vector>

// Decodes %XX sequences into bytes; a "%" not followed by two hexadecimal figures stays as
// it is, and "+" stays "+" (the client encodes a space as %20).
std::string PercentDecode(const std::string& text);

// Splits "a=1&b=2" into decoded pairs in order; a piece without "=" has an empty value.
std::vector<std::pair<std::string, std::string>> ParseQuery(const std::string& rawQuery);
