/*
 * Wires a TerminalLink to its own CSerialPort for tests that watch only the line. Progress reports
 * are dropped, and every uploaded batch is appended to `uploaded` and accepted.
 */
#pragma once

#include "terminal/CSerialPort.h"
#include "terminal/TerminalLink.h"

#include <string>
#include <vector>

// A console's worth of terminal link on one port, the uploaded identifiers collected.
struct LinkOnPort
{
    class NoProgress final : public ProgressSink
    {
    public:
        void Begin(int) override { }
        void SetPosition(int) override { }
    };

    explicit LinkOnPort(std::string portName)
        : name(std::move(portName))
        , link(
              port, [this] { return name; }, progress,
              [this](const std::vector<std::string>& batch) {
                  uploaded.insert(uploaded.end(), batch.begin(), batch.end());
                  return true;
              })
    { }

    std::string name;
    CSerialPort port;
    NoProgress progress;
    std::vector<std::string> uploaded;
    // Declared last, so the port, the progress sink and the fields its callbacks read are built
    // before the link and destroyed after it.
    TerminalLink link;
};
