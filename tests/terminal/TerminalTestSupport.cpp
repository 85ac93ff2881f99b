/*
 * Helpers behind the terminal tests: a temporary folder, a pump hook tied to a scope, a simulator
 * linked as a named port in that folder, transcript formatting, and Session. Session assembles a
 * port, clock, progress sink and TerminalLink around one simulator. Its members are built in
 * declaration order, so the simulated line and the clock exist before the port and link that use
 * them.
 */
#include "TerminalTestSupport.h"

#include "terminal/PumpMessages.h"
#include "terminal/SteadyClock.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "dadudez-terminal-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a mutable string.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    // The error_code overload keeps a removal failure from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

ScopedPumpHook::ScopedPumpHook(std::function<void()> hook)
{
    SetPumpHook(std::move(hook));
}

ScopedPumpHook::~ScopedPumpHook()
{
    // Clearing the hook on destruction keeps a hook that captures test locals from running after
    // they are gone.
    SetPumpHook({});
}

SimulatedPort::SimulatedPort(TerminalSimOptions options, const std::string& name)
    : m_name(name)
    , m_sim(std::make_unique<TerminalSim>(std::move(options)))
{
    std::string error;
    // The simulator is linked into the folder only after it starts; the message from either
    // failure is thrown.
    if (!m_sim->Start(error) || !m_sim->LinkAs(m_folder.Path().string(), name, error)) {
        throw std::runtime_error(error);
    }
    // Overwrites any earlier value, so the folder of the most recent SimulatedPort is the one in
    // effect.
    setenv("DADUDEZ_PORTS_DIR", m_folder.Path().c_str(), 1);
}

std::vector<std::string> TranscriptFrom(const TerminalSim& sim, std::size_t from)
{
    std::vector<std::string> lines;
    const auto transcript = sim.Transcript();
    for (std::size_t i = from; i < transcript.size(); ++i) {
        lines.push_back((transcript[i].fromTerminal ? "<- " : "-> ") + transcript[i].text);
    }
    return lines;
}

std::vector<std::string> Checked(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const auto& line : lines) {
        out.push_back("-> " + line);
        out.push_back("<- " + CSerialPort::Checksum(line));
    }
    return out;
}

std::vector<std::string> Acked(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const auto& line : lines) {
        out.push_back("<- " + line);
        out.push_back("-> " + CSerialPort::Checksum(line));
    }
    return out;
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

Session::Session(TerminalSimOptions options, PortTime portTime)
    : line(std::move(options))
    , port(portTime == PortTime::Virtual ? static_cast<Clock&>(clock) : SteadyClock::Instance())
    , upload([this](const std::vector<std::string>& identifiers) {
        batches.push_back(identifiers);
        // Returning false refuses every batch after recording it.
        return false;
    })
    , link(
          port, [this] { return selection; }, progress,
          [this](const std::vector<std::string>& identifiers) { return upload(identifiers); }, clock)
{
    clock.Watch(line.Sim());
}

bool Session::Connect()
{
    if (!link.OpenTerminal() || !link.Handshake(tag)) {
        return false;
    }
    // The mark is taken after the handshake, so Transcript() shows only what follows it.
    mark = line.Sim().Transcript().size();
    return true;
}
