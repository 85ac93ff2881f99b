/*
 * Implements the terminal's line protocol as a state machine driven by OnLine, which returns the
 * lines to send back. When idle, a version query is answered, "<WAITUP>" starts an upload of the
 * held checks, and any other line opens a download. An upload sends its next line only after a
 * correct checksum acknowledgement, and it clears the checks only on "<UPLOADOK>". A download
 * acknowledges each line with its checksum and keeps the lines as the base on "<FINOK>".
 */
#include "SimTerminal.h"

#include "terminal/CSerialPort.h"

#include <utility>

SimTerminal::SimTerminal(int version, std::optional<std::string> versionAnswer,
                         std::vector<std::string> checks, std::optional<std::string> countLine,
                         bool countZeroWhenEmpty)
    : m_version(version)
    , m_versionAnswer(versionAnswer.value_or(version == 2 ? "<VERIFOK_2>" : "<VERIFOK>"))
    , m_checks(std::move(checks))
    , m_countLine(std::move(countLine))
    , m_countZeroWhenEmpty(countZeroWhenEmpty)
{ }

void SimTerminal::Reset()
{
    m_state = State::Idle;
}

std::vector<std::string> SimTerminal::OnLine(const std::string& line)
{
    // These two lines reset the exchange in every state, because they are tested before the state
    // switch.
    if (line == "<KVZSYN>") {
        m_state = State::Idle;
        return {"<SYNOK>"};
    }
    if (line == "<ERR>") {
        m_state = State::Idle;
        return {};
    }
    switch (m_state) {
    case State::Uploading:
        return OnAcknowledgement(line);
    case State::AwaitUploadOk:
        m_state = State::Idle;
        if (line == "<UPLOADOK>") {
            m_checks.clear();
            ++m_uploadsConfirmed;
            return {};
        }
        // Any line other than "<UPLOADOK>" leaves the checks held and is handled as a fresh
        // command.
        break;
    case State::Downloading:
        if (line == "<FINOK>") {
            m_state = State::Idle;
            m_base = std::move(m_incoming);
            return {"<FINOK>"};
        }
        m_incoming.lines.push_back(line);
        return {CSerialPort::Checksum(line)};
    case State::Idle:
        break;
    }
    return OnIdle(line);
}

std::vector<std::string> SimTerminal::OnIdle(const std::string& line)
{
    if (line == "<VERIFSYN>") {
        return {m_versionAnswer};
    }
    if (line == "<WAITUP>") {
        return StartUpload();
    }
    // Anything else opens a download: it is the count line.
    m_state = State::Downloading;
    m_incoming = ReceivedBase{line, {}};
    return {CSerialPort::Checksum(line)};
}

std::vector<std::string> SimTerminal::StartUpload()
{
    // With countZeroWhenEmpty or a countLine set, an empty upload still goes ahead, with a count
    // line of "0" or the given line.
    if (m_checks.empty() && !m_countZeroWhenEmpty && !m_countLine) {
        return {"<NOUPLOAD>"};
    }
    // Example: version 2 with checks A and B gives {"2", "SIM-TERMINAL", "V2", "A", "B"}. m_next
    // counts the lines already sent.
    m_outgoing = {m_countLine.value_or(std::to_string(m_checks.size()))};
    if (m_version == 2) {
        m_outgoing.insert(m_outgoing.end(), {"SIM-TERMINAL", "V2"});
    }
    m_outgoing.insert(m_outgoing.end(), m_checks.begin(), m_checks.end());
    m_next = 1;
    m_state = State::Uploading;
    return {"<UPLOAD>", m_outgoing.front()};
}

std::vector<std::string> SimTerminal::OnAcknowledgement(const std::string& line)
{
    // The acknowledgement must be the checksum of the line sent last, at m_next - 1; a mismatch
    // abandons the upload.
    if (line != CSerialPort::Checksum(m_outgoing[m_next - 1])) {
        m_state = State::Idle;
        return {"<ERR>"};
    }
    if (m_next == m_outgoing.size()) {
        m_state = State::AwaitUploadOk;
        return {};
    }
    return {m_outgoing[m_next++]};
}
