#pragma once

#include "flows/DisplayMode.h"

#include <cstddef>
#include <string>

// A row of a list choice is a few dozen characters wide: a label of thousands would show
// nothing more and only cost the list box its memory.
inline constexpr std::size_t kMaxShownBytes = 256;

// The line a list choice shows for an entry in a display mode, cut to kMaxShownBytes.
std::string ListDisplayLine(const std::string& entry, DisplayMode mode);
