/*
 * Tests that open a simulated terminal on COM7 and greet it through TerminalLink, checking the
 * outcome, the simulator's transcript and how long the waits take. Most run on the session's
 * virtual clock, so retries lasting a minute finish quickly in real time. The tests using
 * PortTime::Real wait in real time, with pump hooks that either advance the virtual clock or
 * request a cancel from inside the waits.
 */
#include "TerminalTestSupport.h"

#include "terminal/PumpMessages.h"
#include "terminal/SteadyClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

using namespace std::chrono_literals;

// Real elapsed time, as opposed to the session's virtual clock s.clock.
uint64_t Now()
{
    return SteadyClock::Instance().NowMs();
}

TEST(OpenTerminal, opensTheSelectedPortAndNamesIt)
{
    Session s({});
    ASSERT_TRUE(s.link.OpenTerminal());
    EXPECT_TRUE(s.port.IsOpen());
    EXPECT_EQ(s.link.OpenedPort(), "COM7");
}

// An empty selection fails before any wait: no pump runs and no port name is recorded.
TEST(OpenTerminal, noSelection_failsAtOnce_StricterThanProtocol)
{
    Session s({});
    s.selection.clear();
    int pumps = 0;
    ScopedPumpHook hook([&] { ++pumps; });
    EXPECT_FALSE(s.link.OpenTerminal());
    EXPECT_EQ(pumps, 0);
    EXPECT_EQ(s.link.OpenedPort(), "");
}

// No terminal is linked as COM8. The opening must give up after 60 s of virtual time but within
// 200 ms more, pumping more than 500 times along the way.
TEST(OpenTerminal, missingPort_isRetriedForOneMinuteWhilePumping)
{
    Session s({});
    s.selection = "COM8";
    const uint64_t start = s.clock.NowMs();
    int pumps = 0;
    ScopedPumpHook hook([&] { ++pumps; });
    EXPECT_FALSE(s.link.OpenTerminal());
    EXPECT_GT(s.clock.NowMs() - start, 60000u);
    EXPECT_LT(s.clock.NowMs() - start, 60200u);
    EXPECT_GT(pumps, 500);
}

// The hook cancels at the first pump, so the first wait between attempts ends the opening in under
// 100 ms of virtual time, and the cancel stays requested.
TEST(OpenTerminal, cancelBetweenAttempts_endsAtOnce)
{
    Session s({});
    s.selection = "COM8";
    ScopedPumpHook hook([&] { s.port.RequestCancel(); });
    const uint64_t start = s.clock.NowMs();
    EXPECT_FALSE(s.link.OpenTerminal());
    EXPECT_LT(s.clock.NowMs() - start, 100u);
    EXPECT_TRUE(s.port.IsCancelRequested());
}

// The first pump switches the selection and signals the change, so the retry opens COM7 instead of
// COM8.
TEST(OpenTerminal, changeOfPort_isTakenByTheNextAttempt)
{
    Session s({});
    s.selection = "COM8";
    ScopedPumpHook hook([&] {
        if (s.selection != "COM7") {
            s.selection = "COM7";
            s.port.SignalPortChanged();
        }
    });
    ASSERT_TRUE(s.link.OpenTerminal());
    EXPECT_EQ(s.link.OpenedPort(), "COM7");
}

TEST(Handshake, learnsTheVersionTag)
{
    for (int version : {1, 2}) {
        TerminalSimOptions options;
        options.version = version;
        Session s(options);
        ASSERT_TRUE(s.link.OpenTerminal());
        std::string tag = "stale";
        ASSERT_TRUE(s.link.Handshake(tag));
        EXPECT_EQ(tag, version == 1 ? "<VERIFOK>" : "<VERIFOK_2>");
        // The transcript from entry 0 shows each greeting heard by the terminal, followed by its
        // answer.
        EXPECT_EQ(TranscriptFrom(s.Sim(), 0),
                  (std::vector<std::string>{"-> <KVZSYN>", "<- <SYNOK>", "-> <VERIFSYN>", "<- " + tag}));
    }
}

struct HandshakeFailure
{
    const char* name;
    TerminalSimOptions options;
    // How many times the terminal is greeted before the handshake gives up.
    int minGreetings;
    int maxGreetings;
};

// Starts from default options and lets `set` change only the field under test. The lambdas capture
// nothing, so they convert to this function pointer.
HandshakeFailure Failure(const char* name, int minGreetings, int maxGreetings,
                         void (*set)(TerminalSimOptions&))
{
    HandshakeFailure failure{name, {}, minGreetings, maxGreetings};
    set(failure.options);
    return failure;
}

TEST(Handshake, failureCases)
{
    const HandshakeFailure cases[] = {
        // The terminal refuses: no second greeting.
        Failure("err to KVZSYN", 1, 1, [](TerminalSimOptions& o) { o.errAt = 1; }),
        Failure("err to VERIFSYN", 1, 1, [](TerminalSimOptions& o) { o.errAt = 2; }),
        // Answers that are not the tags are greeted again, about once a second, until
        // the minute is over.
        Failure("trailing spaces", 55, 62, [](TerminalSimOptions& o) { o.trailingSpaceFrom = 1; }),
        Failure("tag in lower case", 40, 62, [](TerminalSimOptions& o) { o.versionAnswer = "<verifok>"; }),
        Failure("unknown tag", 40, 62, [](TerminalSimOptions& o) { o.versionAnswer = "<VERIFOK_3>"; }),
        // A terminal gone from the line is not greeted for a minute.
        Failure("hang-up", 1, 1, [](TerminalSimOptions& o) { o.hangUpAt = 1; }),
    };
    for (const auto& c : cases) {
        Session s(c.options);
        ASSERT_TRUE(s.link.OpenTerminal()) << c.name;
        std::string tag = "stale";
        const uint64_t start = Now();
        EXPECT_FALSE(s.link.Handshake(tag)) << c.name;
        // A failed handshake clears the tag rather than leaving the stale value in place.
        EXPECT_EQ(tag, "") << c.name;
        // The retries fill a virtual minute, yet the whole attempt must take under 5 s of real
        // time.
        EXPECT_LT(Now() - start, 5000u) << c.name;
        const auto heard = s.Sim().LinesHeard();
        // Greetings are counted on the terminal's side: answers that are not valid tags give 40 to
        // 62 over the minute, while refusals and a hang-up give exactly one.
        const auto greetings = std::count(heard.begin(), heard.end(), "<KVZSYN>");
        EXPECT_GE(greetings, c.minGreetings) << c.name;
        EXPECT_LE(greetings, c.maxGreetings) << c.name;
        s.link.CloseTerminal();
        // Each case must leave the port closed before the next session links its own simulator.
        EXPECT_FALSE(s.port.IsOpen());
    }
}

TEST(Handshake, silentTerminal_isGreetedOncePerSecond)
{
    TerminalSimOptions options;
    options.silenceFrom = 1;
    Session s(options, PortTime::Real);
    ASSERT_TRUE(s.link.OpenTerminal());
    // The minute runs forty times faster than real time.
    const uint64_t start = Now();
    uint64_t last = start;
    ScopedPumpHook hook([&] {
        if (Now() - last >= 100) {
            last = Now();
            // Every 100 ms of real time the session clock jumps 4 s. The port's waits run in real
            // time, so with n greetings at least n - 1 real seconds must pass.
            s.clock.Advance(4000);
        }
    });
    std::string tag;
    EXPECT_FALSE(s.link.Handshake(tag));
    const auto heard = s.Sim().LinesHeard();
    const auto greetings = std::count(heard.begin(), heard.end(), "<KVZSYN>");
    EXPECT_GE(greetings, 2);
    EXPECT_GE(Now() - start, 1000u * static_cast<uint64_t>(greetings - 1));
}

// Without OpenTerminal the port stays closed, and the handshake fails without moving the clock.
TEST(Handshake, closedPort_failsAtOnce)
{
    Session s({});
    const uint64_t start = s.clock.NowMs();
    std::string tag;
    EXPECT_FALSE(s.link.Handshake(tag));
    EXPECT_EQ(s.clock.NowMs(), start);
}

TEST(Handshake, cancel_endsTheGreeting)
{
    TerminalSimOptions options;
    options.silenceFrom = 1;
    Session s(options, PortTime::Real);
    ASSERT_TRUE(s.link.OpenTerminal());
    const uint64_t start = Now();
    ScopedPumpHook hook([&] {
        // A cancel after 300 ms of real time must end the greeting within 500 ms, before its first
        // one-second wait for an answer could run out.
        if (Now() - start > 300) {
            s.port.RequestCancel();
        }
    });
    std::string tag;
    EXPECT_FALSE(s.link.Handshake(tag));
    EXPECT_LT(Now() - start, 500u);
}

}  // namespace
