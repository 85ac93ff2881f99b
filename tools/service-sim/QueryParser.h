#pragma once

#include <string>
#include <utility>
#include <vector>

// Splits "a=1&b=2" into decoded pairs in order; a piece without "=" has an empty value.
std::vector<std::pair<std::string, std::string>> ParseQuery(const std::string& rawQuery);
