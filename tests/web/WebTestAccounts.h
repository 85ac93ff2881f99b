#pragma once

#include <string>

// The account of the fixture, and one whose login and password hold every character that
// could break a query: "&", "=", "#", "+", "%", a space and an accented letter (0xE9).
inline const std::string kLogin = "marie";
inline const std::string kPassword = "secret";
inline const std::string kOddLogin = "a&b=c#d+e f\xE9";
inline const std::string kOddPassword = "p%20&password=x#\xE9 +";
