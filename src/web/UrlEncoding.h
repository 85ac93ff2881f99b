#pragma once

#include <string>

// Percent-encodes a query value: RFC 3986 unreserved characters pass as they are, every
// other byte becomes %XX (uppercase hexadecimal).
std::string PercentEncode(const std::string& value);
