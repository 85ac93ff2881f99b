// What the port does to the line and when, read from a recording device between the port
// and the pseudo-terminal: the order of the speed probes' RTS changes and single bytes,
// the settle after each of them, the probe window, the greeting's pauses and the idle
// time-outs.
#include "RecordingSerialDevice.h"
#include "TerminalTestSupport.h"

#include "terminal/SteadyClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using Kind = RecordingSerialDevice::Kind;

constexpr uint64_t kSettleMs = 100;
constexpr uint64_t kProbeWindowMs = 100;

// The terminal operations over a recording device, every wait on the real clock.
struct RecordedSession
{
    explicit RecordedSession(TerminalSimOptions options)
        : line(std::move(options))
        , port(&device)
        , link(
              port, [] { return std::string("COM7"); }, progress,
              [](const std::vector<std::string>&) { return true; }, SteadyClock::Instance())
    { }

    SimulatedPort line;
    RecordingSerialDevice device;
    CSerialPort port;
    RecordingProgress progress;
    TerminalLink link;
};

uint64_t Gap(const std::vector<RecordingSerialDevice::Event>& events, std::size_t from, std::size_t to)
{
    return events.at(to).atMs - events.at(from).atMs;
}

// The first event after event `from` whose text is `text` comes at least `least` and less
// than `below` ms after it; returns its index.
std::optional<std::size_t> ExpectNext(const RecordingSerialDevice& device, std::size_t from,
                                      const std::string& text, uint64_t least, uint64_t below)
{
    const auto next = device.Find(text, from + 1);
    if (!next) {
        ADD_FAILURE() << "no \"" << text << "\" after event " << from;
        return std::nullopt;
    }
    const uint64_t gap = Gap(device.Events(), from, *next);
    EXPECT_GE(gap, least) << text;
    EXPECT_LT(gap, below) << text;
    return next;
}

TEST(LineTiming, speedProbes_dropRtsAroundEachProbeAndSettleAfterEveryStep)
{
    TerminalSimOptions options;
    options.cradleSpeed = 9600;
    SimulatedPort line(options);
    RecordingSerialDevice device;
    CSerialPort port(&device);
    ASSERT_TRUE(port.Open(line.Name()));

    const std::initializer_list<Kind> lineKinds = {Kind::Speed, Kind::Rts, Kind::Dtr, Kind::Wrote};
    EXPECT_EQ(device.Texts(lineKinds),
              (std::vector<std::string>{"speed 38400",  "rts on",   "dtr on",               //
                                        "speed 115200", "rts off",  "write 0F", "rts on",   // unanswered
                                        "speed 38400",  "rts off",  "write 0F", "rts on",   // unanswered
                                        "speed 9600",   "rts off",  "write 0F", "rts on",   // the cradle's
                                        "rts off",      "write 07", "write 6",  "write Q",  // the switch
                                        "speed 115200", "rts on"}));

    // One step is one apply of the settings or one byte written; each is followed by a
    // settle before the next, and the two unanswered probes also wait out their window.
    std::vector<RecordingSerialDevice::Event> steps;
    for (const auto& event : device.Events()) {
        const bool onTheLine = event.kind == Kind::Speed || event.kind == Kind::Rts || event.kind == Kind::Dtr
                               || event.kind == Kind::Wrote;
        if (onTheLine && (steps.empty() || steps.back().call != event.call)) {
            steps.push_back(event);
        }
    }
    ASSERT_EQ(steps.size(), 15u);
    int probes = 0;
    for (std::size_t i = 1; i < steps.size(); ++i) {
        uint64_t least = kSettleMs;
        if (steps[i - 1].Text() == "write 0F" && ++probes <= 2) {
            least += kProbeWindowMs;
        }
        EXPECT_GE(Gap(steps, i - 1, i), least) << steps[i - 1].Text() << " then " << steps[i].Text();
    }
    // Nothing waits much longer than it should: about 1.5 s in all for three probes.
    EXPECT_LT(steps.back().atMs - steps.front().atMs, 3000u);
}

TEST(LineTiming, greeting_pausesHalfASecondAfterSynOkAndTheFlowOneSecondAfterTheTag)
{
    RecordedSession session(TerminalSimOptions{});
    ASSERT_TRUE(session.link.OpenTerminal());
    std::string tag;
    ASSERT_TRUE(session.link.Handshake(tag));
    session.link.PauseHalfSecond();
    session.link.PauseHalfSecond();
    ASSERT_TRUE(session.link.UploadChecks(tag));
    session.link.CloseTerminal();

    const auto synOk = session.device.FindLineRead("<SYNOK>");
    ASSERT_TRUE(synOk);
    ExpectNext(session.device, *synOk, "write <VERIFSYN>\\r", 500, 1000);
    const auto verifOk = session.device.FindLineRead(TerminalLink::kVersion1, *synOk);
    ASSERT_TRUE(verifOk);
    ExpectNext(session.device, *verifOk, "write <WAITUP>\\r", 1000, 1500);
}

TEST(LineTiming, silentTerminal_isGreetedAgainAfterEachOneSecondTimeout)
{
    TerminalSimOptions silent;
    silent.silenceFrom = 1;
    RecordedSession session(silent);
    ASSERT_TRUE(session.link.OpenTerminal());
    ScopedPumpHook hook([&session] {
        const auto texts = session.device.Texts({Kind::Wrote});
        if (std::count(texts.begin(), texts.end(), "write <KVZSYN>\\r") == 3) {
            session.port.RequestCancel();
        }
    });
    std::string tag;
    EXPECT_FALSE(session.link.Handshake(tag));
    session.link.CloseTerminal();

    const auto first = session.device.Find("write <KVZSYN>\\r");
    ASSERT_TRUE(first);
    const auto second = ExpectNext(session.device, *first, "write <KVZSYN>\\r", 1001, 1500);
    ASSERT_TRUE(second);
    ExpectNext(session.device, *second, "write <KVZSYN>\\r", 1001, 1500);
}

TEST(LineTiming, terminalSilentWhereItOwesALine_isToldErrAfterOneSecond)
{
    TerminalSimOptions options;
    options.checks = {"A1;0"};
    options.silenceFrom = 3;  // after "<SYNOK>" and "<VERIFOK>": the upload's first answer
    RecordedSession session(options);
    ASSERT_TRUE(session.link.OpenTerminal());
    std::string tag;
    ASSERT_TRUE(session.link.Handshake(tag));
    EXPECT_FALSE(session.link.UploadChecks(tag));
    session.link.CloseTerminal();

    const auto waitUp = session.device.Find("write <WAITUP>\\r");
    ASSERT_TRUE(waitUp);
    ExpectNext(session.device, *waitUp, "write <ERR>\\r", 1001, 1500);
}

}  // namespace
