#pragma once

#include "StopAndWaitSender.h"
#include "TerminalSim.h"
#include "settings/CFileStringList.h"
#include "terminal/CSerialPort.h"
#include "terminal/TerminalLink.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

// A progress bar nobody sees.
class NoProgress final : public ProgressSink
{
public:
    void Begin(int) override { }
    void SetPosition(int) override { }
};

// terminal-sim linked as COM7 in a fresh ports folder, and the terminal link on the real
// clock connected to it (and greeted, when asked).
class LinkedTerminal
{
public:
    LinkedTerminal(const TerminalSimOptions& options, ProgressSink& progress, bool greet);
    ~LinkedTerminal();
    LinkedTerminal(const LinkedTerminal&) = delete;
    LinkedTerminal& operator=(const LinkedTerminal&) = delete;

    TerminalSim& Sim() { return m_sim; }
    CSerialPort& Port() { return m_port; }
    TerminalLink& Link() { return m_link; }
    bool Download(const CFileStringList& base) { return m_link.DownloadBase(m_tag, base); }

private:
    TerminalSim m_sim;
    std::filesystem::path m_folder;
    CSerialPort m_port;
    TerminalLink m_link;
    std::string m_tag;
};

// A version-1 ticket base: the header entry, then `records` records with accents.
CFileStringList TicketBase(int records);
// The lines a version-1 download of the base puts on the line, "<FINOK>" last.
std::vector<std::string> DownloadLines(const CFileStringList& base);

// The download figures: unthrottled and at 115200 bit/s (argument line_rate), each five
// repetitions of one timed download. For BENCHMARK(...)->Apply.
void DownloadRuns(benchmark::internal::Benchmark* bench);
// Three repetitions of one timed wait.
void IdleRuns(benchmark::internal::Benchmark* bench);

double ThreadCpuSeconds();
// The calling thread's voluntary context switches so far: how often it went to sleep.
long ThreadSleeps();
double ProcessCpuSeconds();

// Times one download of the base through the link and, on a fresh simulator of the same
// options, the stop-and-wait sender with the same lines. Sets the iteration's time to the
// link's and these counters: acked_lines_per_s, over_stop_and_wait (the link's time over
// the sender's), cpu_us_per_line and cpu_share (of the calling thread, the link's own),
// stop_and_wait_cpu_us_per_line, and sleeps_per_line and stop_and_wait_sleeps_per_line (the
// thread's voluntary context switches: on a virtual machine each costs more than the work
// between two of them, and unlike the CPU time they hardly vary from run to run). False
// (the state skipped) when either failed.
bool TimeDownloadAgainstStopAndWait(benchmark::State& state, LinkedTerminal& terminal,
                                    const TerminalSimOptions& options, const CFileStringList& base);
