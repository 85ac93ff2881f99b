#pragma once

#include <string>

// text as one word of a POSIX shell command: the Linux drivers of the Wine tests build their
// command lines with it.
inline std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}
