#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The names of the COM ports present, COM1 to COM255, in the text order of a sorted list
// box: COM1, COM10, COM2. Ports held by another program are present too.
std::vector<std::string> ListComPorts();

// The port a console starts on: the first name that begins with the remembered one,
// without regard to case (as a list box's search finds it), or else the first; 0 when
// there is none.
std::size_t PreferredPortIndex(const std::vector<std::string>& names, const std::string& remembered);
