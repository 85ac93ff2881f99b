#pragma once

#include <memory>
#include <string>

// A terminal of a named kind on a port of its own, for the tables that run on both platforms:
// on Linux a terminal-sim started for the test on a pseudo-terminal, under Wine one that
// wine_terminal_driver started beside the program and linked as a COM port. The kinds are
// those of TerminalKinds.h.
class TerminalPort
{
public:
    explicit TerminalPort(const std::string& kind);
    ~TerminalPort();
    TerminalPort(const TerminalPort&) = delete;
    TerminalPort& operator=(const TerminalPort&) = delete;

    // The name the operator would pick ("COM7"); empty when there is no such terminal.
    const std::string& Name() const { return m_name; }

private:
    struct Line;
    std::unique_ptr<Line> m_line;
    std::string m_name;
};
