/*
 * Tests the mapping from COM port names to device paths and the probe for present ports.
 * ComDevicePath is checked first with the ports-folder variable unset, then with a temporary ports
 * folder whose entries take precedence. ProbePort is checked against a simulated port, a link to a
 * non-terminal, a dangling link, a regular file and a port held open elsewhere.
 */
#include "TerminalTestSupport.h"

#include "terminal/ComPorts.h"
#include "terminal/SerialDevice.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(ComDevicePath, mapsPortNamesToTheDeviceFamilies)
{
    // The environment persists across tests of the process, so another test's folder is cleared
    // first.
    unsetenv("DADUDEZ_PORTS_DIR");
    const struct
    {
        std::string name;
        std::string device;
    } cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"COM32", "/dev/ttyS31"},
        {"COM33", "/dev/ttyUSB0"},
        {"COM64", "/dev/ttyUSB31"},
        {"COM65", "/dev/ttyACM0"},
        {"COM96", "/dev/ttyACM31"},
        {"\\\\.\\COM3", "/dev/ttyS2"},
        {"COM97", ""},
        {"COM255", ""},
        {"COM256", ""},
        {"COM0", ""},
        {"COM03", ""},
        {"COM", ""},
        {"com3", ""},
        {"COM3 ", ""},
        {"\\\\.\\", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ComDevicePath(c.name), c.device) << c.name;
    }
}

TEST(ComDevicePath, portsFolderEntryComesFirst)
{
    TempFolder folder;
    setenv("DADUDEZ_PORTS_DIR", folder.Path().c_str(), 1);
    std::filesystem::create_symlink("/dev/null", folder.Path() / "COM7");
    // Through the folder even COM200 resolves, though it lies outside the fixed mapping.
    std::filesystem::create_symlink("/dev/null", folder.Path() / "COM200");
    EXPECT_EQ(ComDevicePath("COM7"), (folder.Path() / "COM7").string());
    EXPECT_EQ(ComDevicePath("COM200"), (folder.Path() / "COM200").string());
    // A name without a folder entry falls back to the fixed mapping: COM8 gives ttyS7.
    EXPECT_EQ(ComDevicePath("COM8"), "/dev/ttyS7");
}

TEST(ProbePort, presentWhenOpenOrHeldAbsentWhenNotATerminal)
{
    SimulatedPort line(TerminalSimOptions{}, "COM7");
    std::filesystem::create_symlink("/dev/null", line.Folder() / "COM8");
    std::filesystem::create_symlink(line.Folder() / "missing", line.Folder() / "COM9");
    std::ofstream(line.Folder() / "plain") << "x";
    std::filesystem::create_symlink(line.Folder() / "plain", line.Folder() / "COM10");

    EXPECT_TRUE(ProbePort(7));
    // /dev/null can be opened but is not a terminal, so it counts as absent.
    EXPECT_FALSE(ProbePort(8));
    EXPECT_FALSE(ProbePort(9));
    EXPECT_FALSE(ProbePort(10));
    EXPECT_FALSE(ProbePort(97));
    EXPECT_FALSE(ProbePort(255));

    // A port held by someone else is listed too.
    SerialDevice holder;
    // Open returns 0 on success, as the assertion expects.
    ASSERT_EQ(holder.Open((line.Folder() / "COM7").string()), 0);
    EXPECT_TRUE(ProbePort(7));
}

}  // namespace
