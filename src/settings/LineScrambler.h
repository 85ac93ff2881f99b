#pragma once

#include <string>

// The reversible line scrambling of the settings files: each byte is shifted by a
// ten-value key and written as two uppercase hexadecimal digits, all the high digits
// first, then all the low ones.
std::string ScrambleLine(const std::string& line);

// Never fails: a pair that is not hexadecimal reads up to its first non-hexadecimal
// character, an odd last character is ignored, and every decoded byte lies in 1..255.
std::string UnscrambleLine(const std::string& stored);
