// The terminal link on the Win32 serial API, against terminal-sim's pseudo-terminals that
// wine_terminal_driver linked into the Wine prefix as COM ports (see there).
#include "settings/CFileStringList.h"
#include "terminal/ComPorts.h"
#include "terminal/CSerialPort.h"
#include "terminal/PumpMessages.h"
#include "terminal/SerialDevice.h"
#include "terminal/TerminalLink.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// The port of the named simulator ("COM11"), empty when the driver started none.
std::string PortOf(const std::string& name)
{
    const char* terminals = std::getenv("DADUDEZ_TERMINALS");
    std::istringstream words(terminals == nullptr ? "" : terminals);
    std::string word;
    while (words >> word) {
        if (word.starts_with(name + "=")) {
            return word.substr(name.size() + 1);
        }
    }
    ADD_FAILURE() << "no terminal named " << name << ": run through wine_terminal_driver";
    return {};
}

std::string SharedFile(const std::string& name)
{
    const char* share = std::getenv("DADUDEZ_TERMINAL_SHARE");
    std::ifstream file(std::string("Z:") + (share == nullptr ? "" : share) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class NoProgress final : public ProgressSink
{
public:
    void Begin(int) override { }
    void SetPosition(int) override { }
};

// A console's worth of terminal link on one port, the uploaded identifiers collected.
struct Link
{
    explicit Link(std::string portName)
        : name(std::move(portName))
        , link(
              port, [this] { return name; }, progress,
              [this](const std::vector<std::string>& batch) {
                  uploaded.insert(uploaded.end(), batch.begin(), batch.end());
                  return true;
              })
    { }

    std::string name;
    CSerialPort port;
    NoProgress progress;
    std::vector<std::string> uploaded;
    TerminalLink link;
};

TEST(ComPortsWin, namesMapToDevicePathsAndOnlyLinkedPortsExist)
{
    EXPECT_EQ(ComDevicePath("COM7"), "\\\\.\\COM7");
    EXPECT_EQ(ComDevicePath("\\\\.\\COM255"), "\\\\.\\COM255");
    EXPECT_EQ(ComDevicePath("COM256"), "");
    EXPECT_EQ(ComDevicePath("COM07"), "");
    EXPECT_TRUE(ProbePort(ComPortNumber(PortOf("v1"))));
    EXPECT_FALSE(ProbePort(200));
    // A port that is there but will not open is listed: the operator sees it, and the opening
    // says what is wrong. Only a port that is not there at all is left out.
    EXPECT_TRUE(ProbePort(ComPortNumber(PortOf("refusing"))));
    EXPECT_FALSE(ProbePort(ComPortNumber(PortOf("gone"))));
}

bool RunningOnWine()
{
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Windows opens a COM port for one handle at a time (ERROR_ACCESS_DENIED for the next);
// Wine 8 does not, for a port that is a link in dosdevices, so there only the opening is
// checked (on Windows the whole rule is).
TEST(SerialDeviceWin, portIsExclusiveAndAHeldPortStillExists)
{
    const std::string path = ComDevicePath(PortOf("v1"));
    SerialDevice first;
    ASSERT_EQ(first.Open(path), 0);
    EXPECT_TRUE(ProbePort(ComPortNumber(PortOf("v1"))));
    if (RunningOnWine()) {
        GTEST_SKIP() << "Wine does not keep a COM port to one handle";
    }
    SerialDevice second;
    EXPECT_NE(second.Open(path), 0);
    EXPECT_FALSE(second.IsOpen());
    first.Close();
    EXPECT_EQ(second.Open(path), 0);
}

struct DadudeznisationCase
{
    const char* terminal;
    const char* tag;
    std::vector<std::string> base;
    std::string received;
};

// Speed negotiation, greeting, upload and download of both protocol versions, through
// Wine's serial layer; the terminal stores the base as on Linux (the header's label first,
// accents folded in the records).
TEST(TerminalLinkWin, negotiatesGreetsUploadsAndDownloadsInBothVersions)
{
    const DadudeznisationCase cases[] = {
        {"v1",
         TerminalLink::kVersion1,
         {"4711;Th\xE9\xE2tre", "100;DUPONT Ren\xE9;0", "101;L\xC9ON;0"},
         "2\nTheatre\n100;DUPONT Rene;0\n101;LEON;0\n"},
        {"v2",
         TerminalLink::kVersion2,
         {"Gala;42", "251220062030;981", "4711;Salle", "100;DUPONT;0"},
         "1\nSalle\nGala;42\n251220062030;981\n100;DUPONT;0\n"},
    };
    for (const DadudeznisationCase& c : cases) {
        Link link(PortOf(c.terminal));
        ASSERT_TRUE(link.link.OpenTerminal()) << c.terminal;
        EXPECT_EQ(link.port.Speed(), 115200u) << c.terminal;
        EXPECT_EQ(link.link.OpenedPort(), link.name);
        std::string tag;
        ASSERT_TRUE(link.link.Handshake(tag)) << c.terminal;
        EXPECT_EQ(tag, c.tag);
        EXPECT_TRUE(link.link.UploadChecks(tag)) << c.terminal;
        EXPECT_EQ(link.uploaded, (std::vector<std::string>{"4711002", "4711004"})) << c.terminal;
        CFileStringList base;
        for (const std::string& line : c.base) {
            base.Append(line);
        }
        EXPECT_TRUE(link.link.DownloadBase(tag, base)) << c.terminal;
        link.link.CloseTerminal();
        EXPECT_FALSE(link.port.IsOpen());
        EXPECT_EQ(SharedFile(std::string(c.terminal) + ".txt"), c.received) << c.terminal;
    }
}

// A terminal that hangs up, or answers "<ERR>", ends the greeting at once rather than after
// its minute.
TEST(TerminalLinkWin, hangUpOrErrorEndsTheGreetingAtOnce)
{
    for (const auto& [terminal, hungUp] : {std::pair{"hangup", true}, std::pair{"err", false}}) {
        Link link(PortOf(terminal));
        ASSERT_TRUE(link.link.OpenTerminal()) << terminal;
        std::string tag;
        EXPECT_FALSE(link.link.Handshake(tag)) << terminal;
        EXPECT_EQ(link.port.IsHungUp(), hungUp) << terminal;
        EXPECT_TRUE(tag.empty()) << terminal;
        link.link.CloseTerminal();
    }
}

// Every wait of a line that stays silent ends on its own time-out, or on the operator's close
// within a second, whatever the driver makes of a read with nothing to read: the opening over
// a deaf cradle, the greeting of a silent terminal, a line stopped in the middle.
struct SilentLineCase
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
    int leastMs;
    int mostMs;
};

void PrintTo(const SilentLineCase& c, std::ostream* out)
{
    *out << c.name;
}

class SilentLineWin : public testing::TestWithParam<SilentLineCase>
{ };

TEST_P(SilentLineWin, waitEndsOnItsTimeOutOrOnTheClose)
{
    const SilentLineCase& c = GetParam();
    Link link(PortOf(c.terminal));
    if (c.step != SilentLineCase::Step::Opening) {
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
    std::string tag;
    switch (c.step) {
    case SilentLineCase::Step::Opening:
        EXPECT_FALSE(link.link.OpenTerminal());
        break;
    case SilentLineCase::Step::Greeting:
        EXPECT_FALSE(link.link.Handshake(tag));
        break;
    case SilentLineCase::Step::Line:
        ASSERT_TRUE(link.port.SendLine("<KVZSYN>"));
        EXPECT_EQ(link.port.ReceiveLine(1000), "");
        break;
    }
    const auto took = elapsedMs();
    SetPumpHook(nullptr);
    link.link.CloseTerminal();
    EXPECT_GE(took, c.leastMs);
    EXPECT_LT(took, c.mostMs);
}

// The close comes after a second and the wait must end within the next; left alone, the
// opening and the greeting give up after their minute, and a line after its second of silence.
INSTANTIATE_TEST_SUITE_P(
    Rows, SilentLineWin,
    testing::Values(
        SilentLineCase{"deafCradleClosed", "deafcradle", SilentLineCase::Step::Opening, 1000, 1000, 2000},
        SilentLineCase{"deafCradleForAMinute", "deafcradle", SilentLineCase::Step::Opening, 0, 60000, 75000},
        SilentLineCase{"silentTerminalClosed", "silent", SilentLineCase::Step::Greeting, 1000, 1000, 2000},
        SilentLineCase{"silentTerminalForAMinute", "silent", SilentLineCase::Step::Greeting, 0, 60000, 75000},
        SilentLineCase{"stoppedMidLine", "midline", SilentLineCase::Step::Line, 0, 1000, 3000}),
    [](const testing::TestParamInfo<SilentLineCase>& info) { return std::string(info.param.name); });

}  // namespace
