#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// A ticket base as the terminal stored it: the count line, then every line up to "<FINOK>".
struct ReceivedBase
{
    std::string count;
    std::vector<std::string> lines;
};

// The terminal's side of the line protocol, without any input or output: each line heard
// gives the lines to answer.
class SimTerminal
{
public:
    // Built from the options of the same names (TerminalSimOptions).
    SimTerminal(int version, std::optional<std::string> versionAnswer, std::vector<std::string> checks,
                std::optional<std::string> countLine, bool countZeroWhenEmpty);

    std::vector<std::string> OnLine(const std::string& line);
    // Back to waiting for a command, as after a line replaced by "<ERR>".
    void Reset();

    const std::optional<ReceivedBase>& Base() const { return m_base; }
    int UploadsConfirmed() const { return m_uploadsConfirmed; }
    std::size_t ChecksHeld() const { return m_checks.size(); }

private:
    enum class State
    {
        Idle,
        Uploading,
        AwaitUploadOk,
        Downloading
    };

    std::vector<std::string> StartUpload();
    std::vector<std::string> OnAcknowledgement(const std::string& line);
    std::vector<std::string> OnIdle(const std::string& line);

    int m_version;
    std::string m_versionAnswer;
    std::vector<std::string> m_checks;
    std::optional<std::string> m_countLine;
    bool m_countZeroWhenEmpty;
    State m_state = State::Idle;
    std::vector<std::string> m_outgoing;
    std::size_t m_next = 0;
    ReceivedBase m_incoming;
    std::optional<ReceivedBase> m_base;
    int m_uploadsConfirmed = 0;
};
