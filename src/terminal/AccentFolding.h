#pragma once

#include <string>

// Replaces the 53 accented Windows-1252 letters the terminal cannot show by their plain
// letters (é -> e, Ü -> U, Ç -> C, ÿ -> y ...). Every other byte, Æ, Œ or € included,
// passes unchanged.
std::string FoldAccents(std::string text);
