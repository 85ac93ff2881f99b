/*
 * Gives each TerminalPort its own in-process simulated port of the named kind and takes the port's
 * name from it.
 */
#include "TerminalPort.h"

#include "TerminalKinds.h"
#include "TerminalTestSupport.h"

struct TerminalPort::Line
{
    explicit Line(const std::string& kind)
        : port(TerminalOfKind(kind))
    { }

    SimulatedPort port;
};

TerminalPort::TerminalPort(const std::string& kind)
    : m_line(std::make_unique<Line>(kind))
    , m_name(m_line->port.Name())
{ }

TerminalPort::~TerminalPort() = default;
