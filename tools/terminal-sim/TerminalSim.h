#pragma once

#include "SimCradle.h"
#include "SimTerminal.h"
#include "TerminalSimOptions.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The ticket-reading terminal on its cradle, at the far end of a pseudo-terminal. The
// program under test opens the slave side (SlavePath, or a COMn link in a ports folder);
// the simulator answers on the master side from a thread of its own. Accessors may be
// called from any thread.
class TerminalSim
{
public:
    struct TranscriptLine
    {
        bool fromTerminal;
        std::string text;
    };

    explicit TerminalSim(TerminalSimOptions options);
    ~TerminalSim();
    TerminalSim(const TerminalSim&) = delete;
    TerminalSim& operator=(const TerminalSim&) = delete;

    // Opens the pseudo-terminal and starts answering. False (with error set) on failure.
    bool Start(std::string& error);
    // Stops answering, removes the link and closes the pseudo-terminal.
    void Stop();
    std::string SlavePath() const { return m_slavePath; }
    // Makes folder/name a symbolic link to the slave side, removed again by Stop.
    bool LinkAs(const std::string& folder, const std::string& name, std::string& error);

    // Every line that passed, in order, as it went on the line.
    std::vector<TranscriptLine> Transcript() const;
    // The lines heard from the port, in order.
    std::vector<std::string> LinesHeard() const;
    // The last ticket base received through to "<FINOK>".
    std::optional<ReceivedBase> Base() const;
    int UploadsConfirmed() const;
    uint32_t CradleSpeed() const;
    // Probe bytes the cradle heard at its speed.
    int ProbesAnswered() const;
    // The line speed of every probe byte that crossed the line, heard or not.
    std::vector<uint32_t> ProbeSpeeds() const;
    // Bytes that crossed the line each way, cradle bytes included.
    uint64_t BytesHeard() const;
    uint64_t BytesSent() const;
    bool HungUp() const;
    // Puts raw bytes on the line as if the terminal had sent them; they are not part of
    // the transcript.
    void Inject(const std::string& bytes);
    // Waits until the terminal has heard the line at least `times` times.
    bool WaitHeard(const std::string& line, int times, std::chrono::milliseconds timeout) const;
    // Waits until the simulator has taken in every byte written to the line before the call
    // and sent every answer it owes for them (or has stopped). False on time-out.
    bool WaitQuiet(std::chrono::milliseconds timeout);

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    void Run();
    void Serve();
    // Called with nothing left to read: answers the WaitQuiet calls made up to `asked`.
    void MarkQuiet(uint64_t asked);
    void OnBytes(const char* bytes, std::size_t count, uint32_t lineSpeed);
    void OnLine(const std::string& line);
    void SendLine(std::string text);
    void WriteOut(const std::string& bytes);
    void HangUp();
    void StoreBase(const ReceivedBase& base) const;
    std::chrono::nanoseconds ByteTime(std::size_t count) const;

    const TerminalSimOptions m_options;
    int m_master = -1;
    int m_slave = -1;
    int m_wake = -1;
    // Wakes the thread to answer a WaitQuiet.
    int m_nudge = -1;
    std::string m_slavePath;
    std::string m_link;
    std::thread m_thread;

    // Owned by the simulator's thread.
    std::string m_partial;
    TimePoint m_heardUntil{};
    TimePoint m_sentUntil{};
    std::chrono::steady_clock::duration m_writtenLate{};
    int m_linesSent = 0;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    SimCradle m_cradle;
    SimTerminal m_terminal;
    std::vector<TranscriptLine> m_transcript;
    int m_probesAnswered = 0;
    std::vector<uint32_t> m_probeSpeeds;
    uint64_t m_bytesHeard = 0;
    uint64_t m_bytesSent = 0;
    bool m_hungUp = false;
    uint64_t m_quietAsked = 0;
    uint64_t m_quietAnswered = 0;
    bool m_finished = false;
};
