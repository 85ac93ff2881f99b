#pragma once

#include <string>

// Percent-encodes a query value: RFC 3986 unreserved characters pass as they are, every
// other byte becomes %XX (uppercase hexadecimal).
std::string PercentEncode(const std::string& value);

// Decodes %XX sequences into bytes; a "%" not followed by two hexadecimal figures stays as
// it is, and "+" stays "+" (PercentEncode writes a space as %20).
std::string PercentDecode(const std::string& text);
