#pragma once

#include <string>
#include <vector>

// The names of the COM ports present, COM1 to COM255, in the text order of a sorted list
// box: COM1, COM10, COM2. Ports held by another program are present too.
std::vector<std::string> ListComPorts();
