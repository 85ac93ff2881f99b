/*
 * Shared helpers for flow tests: they reset the service's data files to one known event,
 * performance and base, build terminal simulator options, and derive the base a terminal should
 * hold after each flow. After a run, ExpectNothingLost checks that every check a terminal let go
 * of reached the service and that success was reported only when a terminal holds its base. The
 * rest reads /proc/self/fd to count descriptors on the terminal's port, and turns the service's
 * recorded requests into "operation id" strings.
 */
#include "FlowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

void ResetServiceData(TestService& service)
{
    service.Sim().ClearFaults();
    service.Sim().ClearRecords();
    // The "2" in EventEntry names performances/2.txt, and the 77 in PerformanceEntry names
    // bases/77.txt; the entry sits between two others, so it must be found by content.
    service.WriteData("events.txt", "Zoo;1\n" + EventEntry + "\nAbba;3\n");
    service.WriteData("performances/2.txt", "150320252030;78\n" + PerformanceEntry + "\n");
    service.WriteData("bases/77.txt", "77;Op\xE9ra 1 mars\nT1;\xC9lise;A1\nT2;Zo\xE9;B2\n");
}

TerminalSimOptions Terminal(int version, bool withChecks, int errAt, int silenceFrom)
{
    TerminalSimOptions options;
    options.version = version;
    if (withChecks) {
        // Without withChecks the terminal holds no checks at all.
        options.checks = Checks;
    }
    options.errAt = errAt;
    options.silenceFrom = silenceFrom;
    return options;
}

std::vector<std::string> Forwarded(const std::vector<std::string>& checks)
{
    std::vector<std::string> ids;
    for (const std::string& check : checks) {
        // Only checks ending in '0' are forwarded, with their last two characters cut: Checks
        // {"A1;0", "B2;1", "C3;0"} gives {"A1", "C3"}; a check of two characters or fewer gives an
        // empty id.
        if (!check.empty() && check.back() == '0') {
            ids.push_back(check.size() > 2 ? check.substr(0, check.size() - 2) : std::string());
        }
    }
    return ids;
}

ReceivedBase ExpectedBase(Flow flow, int version)
{
    if (flow == Flow::Vidange) {
        // A drain leaves count "0" and holds "empty" on version 1, three "-" lines on version 2.
        return {"0",
                version == 1 ? std::vector<std::string>{"empty"} : std::vector<std::string>{"-", "-", "-"}};
    }
    std::vector<std::string> lines = BaseSent;
    if (version == 2) {
        // Version 2 also holds the event and performance entries after the header: BaseSent[0],
        // EventEntry, PerformanceEntry, then the two records, count "2".
        lines.insert(lines.begin() + 1, {EventEntry, PerformanceEntry});
    }
    return {"2", lines};
}

bool Holds(const TerminalSim& terminal, const ReceivedBase& expected)
{
    const auto base = terminal.Base();
    // Both count and lines must match; a terminal with no base at all does not hold it.
    return base && base->count == expected.count && base->lines == expected.lines;
}

void ExpectNothingLost(TestService& service, Flow flow, const TerminalSim& terminal,
                       const TerminalSimOptions& options, const TerminalSim* second, bool toldSuccess,
                       bool updatedLamp)
{
    const std::vector<std::string> accepted = service.Sim().UploadedIds();
    const auto checkTerminal = [&](const TerminalSim& sim, const std::vector<std::string>& checks) {
        // A terminal with no confirmed upload let go of nothing, so its checks are not looked for.
        if (sim.UploadsConfirmed() == 0) {
            return;
        }
        for (const std::string& id : Forwarded(checks)) {
            EXPECT_NE(std::find(accepted.begin(), accepted.end(), id), accepted.end())
                << "check " << id << " left the terminal but never reached the service";
        }
    };
    checkTerminal(terminal, options.checks);
    if (second != nullptr) {
        checkTerminal(*second, SecondChecks);
    }

    const ReceivedBase expected = ExpectedBase(flow, options.version);
    // Either terminal holding the base counts, for the change-of-port cases.
    const bool held = Holds(terminal, expected) || (second != nullptr && Holds(*second, expected));
    if (!held) {
        EXPECT_FALSE(toldSuccess) << "a terminal without its base was reported updated";
        EXPECT_FALSE(updatedLamp) << "a terminal without its base has its lamp green";
    }
    if (flow == Flow::Evenement) {
        // In a dadudeznisation the success box and the third lamp must agree; a drain is checked
        // only in the one direction above.
        EXPECT_EQ(toldSuccess, updatedLamp);
    }
}

int DescriptorsOn(const std::string& path)
{
    // A pseudo-terminal whose master side has closed reads "(deleted)" after its name.
    const std::string gone = path + " (deleted)";
    int count = 0;
    std::error_code error;
    // The error_code overload turns an unreadable /proc/self/fd into a count of 0 instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd", error)) {
        std::error_code ignored;
        // A failed read_symlink gives an empty path, which matches neither name.
        const std::string target = fs::read_symlink(entry.path(), ignored).string();
        if (target == path || target == gone) {
            ++count;
        }
    }
    return count;
}

bool PortClosed(const TerminalSim& terminal)
{
    // A simulator that hung up has let go of its own descriptor too.
    return DescriptorsOn(terminal.SlavePath()) == (terminal.HungUp() ? 0 : 1);
}

std::vector<std::string> Requests(TestService& service)
{
    std::vector<std::string> operations;
    for (const RecordedRequest& request : service.Sim().Requests()) {
        const std::string* p = request.Param("p");
        // Requests with no or an empty "p" are probes and are skipped.
        if (p == nullptr || p->empty()) {
            continue;
        }
        const std::string* id = request.Param("id");
        // The id follows a space when present: p "41" with id "2" gives "41 2".
        operations.push_back(*p + (id ? " " + *id : ""));
    }
    return operations;
}
