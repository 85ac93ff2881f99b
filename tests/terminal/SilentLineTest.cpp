// Every wait of the serial layer ends on a byte, on its own time-out, or on the operator's
// close within a second, whatever the driver makes of a read with nothing to read. One table
// for both platforms: on Linux over pseudo-terminals, under Wine through its serial layer.
#include "LinkOnPort.h"
#include "TerminalPort.h"

#include "terminal/PumpMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

namespace {

struct LineCase
{
    const char* name;
    const char* terminal;
    enum class Step
    {
        Opening,
        Greeting,
        Line
    } step;
    int closedAfterMs;  // 0: left alone
    bool succeeds;
    bool hungUp;
    int leastMs;
    int mostMs;
    // How the link reports where and why it stopped, as the journal keeps it; empty where
    // it did not stop or the row waits on the port alone.
    std::string stopped{};
};

void PrintTo(const LineCase& c, std::ostream* out)
{
    *out << c.name;
}

class LineTimingTable : public testing::TestWithParam<LineCase>
{ };

TEST_P(LineTimingTable, waitEndsOnAByteItsTimeOutOrTheClose)
{
    const LineCase& c = GetParam();
    const TerminalPort terminal(c.terminal);
    ASSERT_FALSE(terminal.Name().empty());
    LinkOnPort link(terminal.Name());
    if (c.step != LineCase::Step::Opening) {
        ASSERT_TRUE(link.link.OpenTerminal());
    }
    const auto start = std::chrono::steady_clock::now();
    const auto elapsedMs = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    };
    // The console's close box, pressed from inside the wait as the window's events would.
    SetPumpHook([&] {
        if (c.closedAfterMs != 0 && elapsedMs() >= c.closedAfterMs && !link.port.IsCancelRequested()) {
            link.port.RequestCancel();
        }
    });
    bool succeeded = false;
    std::string tag;
    switch (c.step) {
    case LineCase::Step::Opening:
        succeeded = link.link.OpenTerminal();
        if (succeeded) {
            EXPECT_EQ(link.port.Speed(), 115200u) << "the cradle is switched to the terminal's speed";
        }
        break;
    case LineCase::Step::Greeting:
        succeeded = link.link.Handshake(tag);
        break;
    case LineCase::Step::Line:
        EXPECT_TRUE(link.port.SendLine("<KVZSYN>"));
        succeeded = !link.port.ReceiveLine(1000).empty();
        break;
    }
    const auto took = elapsedMs();
    SetPumpHook(nullptr);
    EXPECT_EQ(link.port.IsHungUp(), c.hungUp);
    link.link.CloseTerminal();
    EXPECT_EQ(succeeded, c.succeeds);
    EXPECT_GE(took, c.leastMs);
    EXPECT_LT(took, c.mostMs);
    const LinkReport& report = link.link.Report();
    EXPECT_EQ(report.step.empty() ? std::string() : report.step + " : " + report.cause, c.stopped);
}

using Step = LineCase::Step;
const std::string kOpening = "ouverture du port";

// A cradle found at whichever speed it answers; the close comes after a second and the wait
// must end within the next; left alone, the opening and the greeting give up after their
// minute, a line after its second of silence, and a port pulled away at once.
INSTANTIATE_TEST_SUITE_P(
    Rows, LineTimingTable,
    testing::Values(
        LineCase{"cradleAnsweringOnlyAt9600", "cradle9600", Step::Opening, 0, true, false, 0, 5000},
        LineCase{"cradleAnsweringOnlyAt38400", "cradle38400", Step::Opening, 0, true, false, 0, 5000},
        LineCase{"deafCradleClosed", "deafcradle", Step::Opening, 1000, false, false, 1000, 2000,
                 kOpening + " : arr\xEAt demand\xE9 par l'op\xE9rateur"},
        LineCase{"deafCradleForAMinute", "deafcradle", Step::Opening, 0, false, false, 60000, 75000,
                 kOpening + " : le support ne r\xE9pond \xE0 aucune vitesse depuis 1 min"},
        LineCase{"silentTerminalClosed", "silent", Step::Greeting, 1000, false, false, 1000, 2000,
                 "salutation : arr\xEAt demand\xE9 par l'op\xE9rateur"},
        LineCase{
            "silentTerminalForAMinute", "silent", Step::Greeting, 0, false, false, 60000, 75000,
            "salutation : aucune r\xE9ponse valable depuis 1 min (derni\xE8re : aucune r\xE9ponse en 1 s)"},
        LineCase{"stoppedMidLine", "midline", Step::Line, 0, false, false, 1000, 3000},
        LineCase{"portPulledAway", "hangup", Step::Greeting, 0, false, true, 0, 2000,
                 "salutation : ligne raccroch\xE9"
                 "e"}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

}  // namespace
