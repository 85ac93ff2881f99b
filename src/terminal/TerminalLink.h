#pragma once

#include "terminal/CSerialPort.h"
#include "terminal/Clock.h"
#include "terminal/LinkReport.h"
#include "terminal/ProgressSink.h"
#include "terminal/SteadyClock.h"

#include <functional>
#include <string>
#include <vector>

class CFileStringList;

// The dialogue with the ticket-reading terminal: connecting, greeting, uploading its
// checks, downloading a ticket base and draining it. It borrows from the console the
// port, the port list's selection, the progress bar, the sending of uploaded identifiers
// Everything runs on the caller's (user-interface) thread.
class TerminalLink
{
public:
    // The text of the port list's selected entry ("COM3"), or empty when none is selected.
    using PortSelection = std::function<std::string()>;
    // Hands on one batch of the identifiers of checked tickets, in the terminal's order;
    // true when it was accepted.
    using UploadBatch = std::function<bool(const std::vector<std::string>& identifiers)>;

    static constexpr const char* kVersion1 = "<VERIFOK>";
    static constexpr const char* kVersion2 = "<VERIFOK_2>";

    TerminalLink(CSerialPort& port, PortSelection selectedPort, ProgressSink& progress, UploadBatch upload,
                 Clock& clock = SteadyClock::Instance());

    // Opens the selected port, trying again for one minute; the selection is read anew at
    // every attempt. True when the port is open at the terminal's speed (OpenedPort names
    // it). False at once when no port is selected, and as soon as the operator cancels.
    bool OpenTerminal();
    // The name of the port the last successful OpenTerminal opened.
    const std::string& OpenedPort() const { return m_openedPort; }
    // Greets the terminal on the open port, again and again for one minute. True when it
    // answered with a version tag, which is put in versionTag; on false versionTag is
    // empty. Ends at once on "<ERR>", a cancel, a change of port or a hang-up.
    bool Handshake(std::string& versionTag);
    // Half a second in which nothing is pumped and the abort flags are not looked at.
    void PauseHalfSecond();
    void CloseTerminal();

    // Each of the three below takes the version tag of Handshake: "<VERIFOK>" runs the
    // version-1 dialogue, "<VERIFOK_2>" the version-2 one, and any other text returns
    // false without touching the port.

    // Collects the terminal's check lines and forwards the identifiers of those marked
    // "0" in batches of 50. True when the terminal had nothing to upload, or when every
    // batch was accepted and "<UPLOADOK>" was sent; on any other outcome
    // the terminal is told "<ERR>" where it waits for an answer, and the result is false.
    bool UploadChecks(std::string versionTag);
    // Writes a ticket base to the terminal: version 1 takes the header line then the
    // records; version 2 the event entry, the performance entry, the header line, then
    // the records. True when every line was acknowledged and the terminal echoed
    // "<FINOK>". False before anything is sent when the base has no header line: an
    // empty base must never wipe the terminal.
    bool DownloadBase(std::string versionTag, const CFileStringList& base);
    // Writes an empty ticket base to the terminal. True when every line was acknowledged
    // and the terminal echoed "<FINOK>".
    bool DrainTerminal(std::string versionTag);

    // What the run met since StartReport: the console starts one with each flow.
    void StartReport() { m_report = LinkReport{}; }
    const LinkReport& Report() const { return m_report; }

private:
    enum class Version
    {
        Unknown,
        V1,
        V2
    };
    static Version VersionOf(const std::string& tag);

    bool Greet(std::string& answer);
    // Sends a line of a step (its number-th) and takes its acknowledgement, its checksum.
    bool SendCheckedLine(const std::string& line, const char* step, int number);
    // The same for lines in turn, counted from 1.
    bool SendCheckedLines(const std::vector<std::string>& lines, const char* step);
    bool Finish(const char* step);
    // Notes where the run stopped and why; always false.
    bool Fail(const char* step, int line, std::string cause);
    // What the port got where it waited for a line: received, or why nothing came.
    std::string WhatCame(const std::string& received) const;
    bool PumpingPause(uint32_t ms);

    CSerialPort& m_port;
    PortSelection m_selectedPort;
    ProgressSink& m_progress;
    UploadBatch m_upload;
    std::string m_openedPort;
    Clock& m_clock;
    LinkReport m_report;
};
