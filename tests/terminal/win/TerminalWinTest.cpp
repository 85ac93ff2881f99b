// The terminal link on the Win32 serial API, against terminal-sim's pseudo-terminals that
// wine_terminal_driver linked into the Wine prefix as COM ports (see there).
#include "LinkOnPort.h"
#include "TerminalPort.h"
#include "settings/CFileStringList.h"
#include "terminal/ComPorts.h"
#include "terminal/CSerialPort.h"
#include "terminal/SerialDevice.h"
#include "terminal/TerminalLink.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// The port of the named simulator ("COM11").
std::string PortOf(const std::string& kind)
{
    return TerminalPort(kind).Name();
}

std::string SharedFile(const std::string& name)
{
    const char* share = std::getenv("DADUDEZ_TERMINAL_SHARE");
    std::ifstream file(std::string("Z:") + (share == nullptr ? "" : share) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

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
        LinkOnPort link(PortOf(c.terminal));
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

// A terminal that answers "<ERR>" ends the greeting at once rather than after its minute (one
// that hangs up is a row of the line-timing table).
TEST(TerminalLinkWin, errorEndsTheGreetingAtOnce)
{
    LinkOnPort link(PortOf("err"));
    ASSERT_TRUE(link.link.OpenTerminal());
    std::string tag;
    EXPECT_FALSE(link.link.Handshake(tag));
    EXPECT_FALSE(link.port.IsHungUp());
    EXPECT_TRUE(tag.empty());
    link.link.CloseTerminal();
}

}  // namespace
