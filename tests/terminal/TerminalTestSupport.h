#pragma once

#include "SimClock.h"
#include "TerminalSim.h"
#include "settings/CFileStringList.h"
#include "terminal/CSerialPort.h"
#include "terminal/Clock.h"
#include "terminal/ProgressSink.h"
#include "terminal/TerminalLink.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

class RecordingProgress final : public ProgressSink
{
public:
    void Begin(int maximum) override
    {
        ++begins;
        this->maximum = maximum;
        positions.clear();
    }
    void SetPosition(int position) override { positions.push_back(position); }

    int begins = 0;
    int maximum = -1;
    std::vector<int> positions;
};

// Installs a pump hook for the life of the object.
class ScopedPumpHook
{
public:
    explicit ScopedPumpHook(std::function<void()> hook);
    ~ScopedPumpHook();
    ScopedPumpHook(const ScopedPumpHook&) = delete;
    ScopedPumpHook& operator=(const ScopedPumpHook&) = delete;
};

// terminal-sim linked as a COM port in a temporary ports folder, which DADUDEZ_PORTS_DIR
// names for the rest of the test program.
class SimulatedPort
{
public:
    explicit SimulatedPort(TerminalSimOptions options, const std::string& name = "COM7");
    TerminalSim& Sim() const { return *m_sim; }
    const std::string& Name() const { return m_name; }
    const std::filesystem::path& Folder() const { return m_folder.Path(); }

private:
    TempFolder m_folder;
    std::string m_name;
    std::unique_ptr<TerminalSim> m_sim;
};

// The transcript from entry `from` on, as "-> line" (heard by the terminal) and
// "<- line" (sent by it).
std::vector<std::string> TranscriptFrom(const TerminalSim& sim, std::size_t from);

// Lines the port sends checked, as the transcript shows them: each line, then its
// acknowledgement from the terminal.
std::vector<std::string> Checked(const std::vector<std::string>& lines);
// Lines the terminal sends to be acknowledged: each line, then the port's answer.
std::vector<std::string> Acked(const std::vector<std::string>& lines);
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts);

// Which time the port's own waits pass on: the session's virtual clock, or real time for
// the tests that prove the real waits. The terminal's windows are always virtual.
enum class PortTime
{
    Virtual,
    Real
};

// A terminal-sim on COM7 and everything the terminal operations borrow from the console.
// The upload's batches are recorded and refused, unless a test binds them elsewhere.
struct Session
{
    explicit Session(TerminalSimOptions options, PortTime portTime = PortTime::Virtual);
    // OpenTerminal then Handshake; the transcript is marked after them.
    bool Connect();
    std::vector<std::string> Transcript() const { return TranscriptFrom(line.Sim(), mark); }
    TerminalSim& Sim() { return line.Sim(); }

    SimulatedPort line;
    SimClock clock;
    RecordingProgress progress;
    CSerialPort port;
    std::string selection = "COM7";
    std::vector<std::vector<std::string>> batches;
    TerminalLink::UploadBatch upload;
    TerminalLink link;
    std::string tag;
    std::size_t mark = 0;
};
