// Many dadudeznisations in a row on one console, as a box office runs it all day: each
// must succeed, and the process must hold no more descriptors, threads or memory at the
// end than after the first run. The terminal's pauses and windows run on virtual time:
// what piles up over a day is the same, and the real waits have tests of their own.
#include "ConsoleFlows.h"
#include "FlowMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Usage
{
    long descriptors = 0;
    long threads = 0;
    long residentKiB = 0;
};

long EntriesIn(const char* folder)
{
    long count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

Usage Measure()
{
    Usage usage;
    usage.descriptors = EntriesIn("/proc/self/fd");
    usage.threads = EntriesIn("/proc/self/task");
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    usage.residentKiB = resident * (::sysconf(_SC_PAGESIZE) / 1024);
    return usage;
}

std::ostream& operator<<(std::ostream& out, const Usage& usage)
{
    return out << usage.descriptors << " descriptors, " << usage.threads << " threads, " << usage.residentKiB
               << " KiB resident";
}

int Runs()
{
    const char* runs = std::getenv("DADUDEZ_SOAK_RUNS");
    return runs != nullptr ? std::atoi(runs) : 200;
}

// The resident size swings by about a megabyte from one run to the next as the heap
// hands memory back and takes it again, so the peaks of the first and the last runs are
// compared. A leak of a few kilobytes a run over 200 runs shows above the tolerance.
constexpr int Window = 10;
constexpr long ResidentToleranceKiB = 256;

class Soak : public ConsoleFlows
{
protected:
    static std::string Prefix(int run) { return "S" + std::to_string(run); }

    // A fresh terminal on COM7 for the run, holding checks of its own.
    void StartRunTerminal(int run)
    {
        TerminalSimOptions options = Terminal(2, false);
        options.checks = {Prefix(run) + "a;0", Prefix(run) + "b;1", Prefix(run) + "c;0"};
        StartTerminal(options);
    }

    void Dadudeznise(int run)
    {
        const std::string prefix = Prefix(run);
        if (!m_terminal) {
            StartRunTerminal(run);
            m_virtualTime.Watch(*m_terminal);
        }
        m_boxes.Clear();
        Run(Flow::Evenement);

        ASSERT_TRUE(SameBoxes(m_boxes.Messages(), {Success})) << "run " << run << "\n"
                                                              << Describe(m_boxes.Messages());
        ASSERT_EQ(Lamps(), (std::array<bool, 3>{true, true, true})) << "run " << run;
        ASSERT_EQ(Service().Sim().UploadedIds(), (std::vector<std::string>{prefix + "a", prefix + "c"}))
            << "run " << run;
        const auto base = m_terminal->Base();
        ASSERT_TRUE(base.has_value()) << "run " << run;
        ASSERT_EQ(base->lines.size(), BaseSent.size() + 2) << "run " << run;
        ASSERT_TRUE(PortClosed(*m_terminal)) << "run " << run;
        m_terminal->Stop();
        m_virtualTime.Unwatch(*m_terminal);
        m_terminal.reset();
        // The simulator keeps every request it saw; they are not the console's to carry.
        Service().Sim().ClearRecords();
    }
};

TEST_F(Soak, dadudeznisationsInARow_holdNoMoreDescriptorsThreadsOrMemory)
{
    // The port list is filled when the console opens: COM7 must be there by then.
    StartRunTerminal(0);
    OpenConsoleOnVirtualTime();
    Dadudeznise(0);
    const Usage start = Measure();
    const int runs = Runs();
    ASSERT_GE(runs, 2 * Window);
    std::vector<long> resident;
    for (int run = 1; run <= runs; ++run) {
        Dadudeznise(run);
        if (HasFatalFailure()) {
            return;
        }
        resident.push_back(Measure().residentKiB);
    }
    const Usage end = Measure();
    const long firstPeak = *std::max_element(resident.begin(), resident.begin() + Window);
    const long lastPeak = *std::max_element(resident.end() - Window, resident.end());
    std::cout << "after the warm-up run: " << start << "\nafter " << runs << " more runs: " << end
              << "\nresident peak over runs 1-" << Window << ": " << firstPeak << " KiB, over the last "
              << Window << ": " << lastPeak << " KiB\n";
    EXPECT_LE(end.descriptors, start.descriptors);
    EXPECT_LE(end.threads, start.threads);
    EXPECT_LE(lastPeak, firstPeak + ResidentToleranceKiB);
}

}  // namespace
