#pragma once

#include <optional>
#include <string>

// The token that the final answer's Content-Type value stands for (empty when the answer
// had none), or nothing when the body is the result. Every web client of the program
// judges an answer by this one rule.
std::optional<std::string> TokenForContentType(const std::string& value);
