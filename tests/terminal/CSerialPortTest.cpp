#include "TerminalTestSupport.h"

#include "terminal/CSerialPort.h"
#include "terminal/SteadyClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

uint64_t Now()
{
    return SteadyClock::Instance().NowMs();
}

TEST(Checksum, workedExamples)
{
    const struct
    {
        std::string text;
        std::string ack;
    } cases[] = {
        {"abc", "96;34"},
        {"0", "48;48"},
        {"empty", "117;109"},
        {"", "0;0"},
        {"-", "45;45"},
        // Bytes above 0x7F count as unsigned values: 0xE9 then 0xFF.
        {"\xE9", "233;233"},
        {"\xE9\xFF", "22;44"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CSerialPort::Checksum(c.text), c.ack) << c.text;
    }
}

// A terminal that never answers on its own: the tests put the bytes on the line. The port
// runs on virtual time, as only the order of events counts.
class SerialPortTest : public ::testing::Test
{
protected:
    SerialPortTest()
        : SerialPortTest(m_clock)
    { }
    explicit SerialPortTest(Clock& clock)
        : m_port(clock)
    {
        m_clock.Watch(m_line.Sim());
    }

    static TerminalSimOptions Quiet()
    {
        TerminalSimOptions options;
        options.silenceFrom = 1;
        return options;
    }

    SimulatedPort m_line{Quiet()};
    SimClock m_clock;
    CSerialPort m_port;
};

// The same on real time, for what only a real wait shows: idle time-outs, bytes that
// trickle in, a line that goes away.
class SerialPortRealTimeTest : public SerialPortTest
{
protected:
    SerialPortRealTimeTest()
        : SerialPortTest(SteadyClock::Instance())
    { }
};

TEST_F(SerialPortTest, receiveLine_endsAtTheCarriageReturnOnly)
{
    ASSERT_TRUE(m_port.Open(m_line.Name()));
    const struct
    {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"<SYNOK>\r", {"<SYNOK>"}},           {"<SYNOK>\n\r", {"<SYNOK>\n"}},
        {"\n<SYNOK>\r", {"\n<SYNOK>"}},       {"caf\xE9 \x80\xFF\r", {"caf\xE9 \x80\xFF"}},
        {"one\rtwo\r\r", {"one", "two", ""}},
    };
    for (const auto& c : cases) {
        m_line.Sim().Inject(c.bytes);
        for (const auto& expected : c.lines) {
            EXPECT_EQ(m_port.ReceiveLine(1000), expected);
        }
    }
}

TEST_F(SerialPortRealTimeTest, receiveLine_withoutCarriageReturn_isNoLine_StricterThanProtocol)
{
    ASSERT_TRUE(m_port.Open(m_line.Name()));
    m_line.Sim().Inject("<VERIFOK>");
    const uint64_t start = Now();
    EXPECT_EQ(m_port.ReceiveLine(200), "");
    EXPECT_GE(Now() - start, 200u);
    // The piece is not glued to the front of the next line either.
    m_line.Sim().Inject("<SYNOK>\r");
    EXPECT_EQ(m_port.ReceiveLine(200), "<SYNOK>");
}

TEST_F(SerialPortRealTimeTest, receiveLine_idleTimeoutCountsFromTheLastByte)
{
    ASSERT_TRUE(m_port.Open(m_line.Name()));
    // Bytes every 100 ms for a second under an idle limit of 600 ms: the line takes longer
    // than the limit, and a loaded machine may be late by half a second before a gap
    // reaches it.
    const std::string trickled = "abcdefghi";
    std::thread trickle([this, trickled] {
        for (char c : trickled + "\r") {
            std::this_thread::sleep_for(100ms);
            m_line.Sim().Inject(std::string(1, c));
        }
    });
    const uint64_t start = Now();
    EXPECT_EQ(m_port.ReceiveLine(600), trickled);
    EXPECT_GE(Now() - start, 1000u);
    trickle.join();
}

TEST_F(SerialPortTest, sendLine_framesTheTextUnchanged)
{
    ASSERT_TRUE(m_port.Open(m_line.Name()));
    EXPECT_TRUE(m_port.SendLine("<KVZSYN>"));
    EXPECT_TRUE(m_port.SendLine("a\nb\xE9"));
    EXPECT_TRUE(m_port.SendLine(""));
    ASSERT_TRUE(m_line.Sim().WaitHeard("", 1, 30s));
    EXPECT_EQ(m_line.Sim().LinesHeard(), (std::vector<std::string>{"<KVZSYN>", "a\nb\xE9", ""}));
}

TEST_F(SerialPortTest, sendChecked_acceptsOnlyTheExactChecksum)
{
    ASSERT_TRUE(m_port.Open(m_line.Name()));
    const struct
    {
        std::string answer;
        bool accepted;
    } cases[] = {
        {"96;34\r", true},  {"96;34 \r", false}, {"96;34\n\r", false},
        {"<ERR>\r", false}, {"34;96\r", false},  {"", false},
    };
    for (const auto& c : cases) {
        m_line.Sim().Inject(c.answer);
        EXPECT_EQ(m_port.SendChecked("abc", 100), c.accepted) << c.answer;
    }
}

TEST_F(SerialPortTest, receiveAcked_answersEveryLineButErrAndEmpty)
{
    ASSERT_TRUE(m_port.Open(m_line.Name()));
    m_line.Sim().Inject("<ERR>\r\rabc\r");
    EXPECT_EQ(m_port.ReceiveAcked(200), "<ERR>");
    EXPECT_EQ(m_port.ReceiveAcked(200), "");
    EXPECT_EQ(m_port.ReceiveAcked(200), "abc");
    ASSERT_TRUE(m_line.Sim().WaitHeard("96;34", 1, 30s));
    EXPECT_EQ(m_line.Sim().LinesHeard(), (std::vector<std::string>{"96;34"}));
}

TEST_F(SerialPortRealTimeTest, hangUp_endsTheReceiveAtOnceAndLeavesThePortClosable)
{
    ASSERT_TRUE(m_port.Open(m_line.Name()));
    m_line.Sim().Inject("<SYNOK>\r<VERIF");
    EXPECT_EQ(m_port.ReceiveLine(1000), "<SYNOK>");
    std::thread hangUp([this] {
        std::this_thread::sleep_for(100ms);
        m_line.Sim().Stop();
    });
    const uint64_t start = Now();
    EXPECT_EQ(m_port.ReceiveLine(1000), "");
    EXPECT_LT(Now() - start, 500u);
    hangUp.join();
    EXPECT_TRUE(m_port.IsHungUp());
    EXPECT_FALSE(m_port.SendLine("<KVZSYN>"));
    m_port.Close();
    EXPECT_FALSE(m_port.IsOpen());
}

TEST_F(SerialPortTest, abortFlag_emptiesTheReceive)
{
    ASSERT_TRUE(m_port.Open(m_line.Name()));
    m_line.Sim().Inject("<SYNOK>\r");
    m_port.RequestCancel();
    EXPECT_EQ(m_port.ReceiveLine(1000), "");
}

TEST_F(SerialPortTest, secondOpenOfTheSamePort_failsAtOnce)
{
    ASSERT_TRUE(m_port.Open(m_line.Name()));
    CSerialPort second(m_clock);
    const uint64_t start = Now();
    EXPECT_FALSE(second.Open(m_line.Name()));
    EXPECT_LT(Now() - start, 50u);
    EXPECT_FALSE(second.IsOpen());
    m_port.Close();
    EXPECT_TRUE(second.Open("\\\\.\\" + m_line.Name()));
}

TEST(SerialPortOpen, missingPort_failsAtOnce)
{
    TempFolder folder;
    setenv("DADUDEZ_PORTS_DIR", folder.Path().c_str(), 1);
    CSerialPort port;
    const uint64_t start = Now();
    EXPECT_FALSE(port.Open("COM200"));
    EXPECT_FALSE(port.Open(""));
    EXPECT_FALSE(port.Open("LPT1"));
    EXPECT_LT(Now() - start, 50u);
}

TEST(SpeedNegotiation, cradleAt9600_isFoundOnTheThirdProbeAndSwitchedTo115200)
{
    TerminalSimOptions options;
    options.cradleSpeed = 9600;
    SimulatedPort line(options);
    // Only the order of events counts: the settles and probe windows pass on virtual time.
    SimClock clock;
    clock.Watch(line.Sim());
    CSerialPort port(clock);
    ASSERT_TRUE(port.Open(line.Name()));
    EXPECT_EQ(line.Sim().ProbeSpeeds(), (std::vector<uint32_t>{115200, 38400, 9600}));
    EXPECT_EQ(line.Sim().CradleSpeed(), 115200u);
    EXPECT_EQ(port.Speed(), 115200u);
    // The terminal behind the cradle hears the port at the new speed.
    EXPECT_TRUE(port.SendLine("<KVZSYN>"));
    EXPECT_EQ(port.ReceiveLine(1000), "<SYNOK>");
}

TEST(SpeedNegotiation, noSpeedAnswers_closesThePort)
{
    TerminalSimOptions options;
    options.cradleSpeed = 4800;
    SimulatedPort line(options);
    // Only the order of events counts: the settles and probe windows pass on virtual time.
    SimClock clock;
    clock.Watch(line.Sim());
    CSerialPort port(clock);
    EXPECT_FALSE(port.Open(line.Name()));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(line.Sim().ProbeSpeeds(), (std::vector<uint32_t>{115200, 38400, 9600, 57600, 19200}));
    // Closed means free for the next one.
    CSerialPort other(clock);
    EXPECT_FALSE(other.Open(line.Name()));
    EXPECT_EQ(line.Sim().ProbeSpeeds().size(), 10u);
}

TEST(SpeedNegotiation, cancelWhileNegotiating_failsWithinOneSettle)
{
    TerminalSimOptions options;
    options.cradleSpeed = 19200;
    SimulatedPort line(options);
    CSerialPort port;
    const uint64_t start = Now();
    uint64_t cancelledAt = 0;
    ScopedPumpHook hook([&] {
        if (cancelledAt == 0 && Now() - start > 450) {
            cancelledAt = Now();
            port.RequestCancel();
        }
    });
    EXPECT_FALSE(port.Open(line.Name()));
    EXPECT_LT(Now() - cancelledAt, 120u);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(port.IsCancelRequested());
}

}  // namespace
