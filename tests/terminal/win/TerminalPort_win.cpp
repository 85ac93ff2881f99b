#include "TerminalPort.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

// The driver's terminals run for the whole test program; nothing is kept per port.
struct TerminalPort::Line
{ };

TerminalPort::TerminalPort(const std::string& kind)
{
    const char* terminals = std::getenv("DADUDEZ_TERMINALS");
    std::istringstream words(terminals == nullptr ? "" : terminals);
    std::string word;
    while (words >> word) {
        if (word.starts_with(kind + "=")) {
            m_name = word.substr(kind.size() + 1);
            return;
        }
    }
    ADD_FAILURE() << "no terminal of kind " << kind << ": run through wine_terminal_driver";
}

TerminalPort::~TerminalPort() = default;
