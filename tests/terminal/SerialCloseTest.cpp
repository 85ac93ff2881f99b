#include "terminal/SerialDevice.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <mutex>
#include <vector>

// This program is linked with --wrap=tcsetattr: every change of line settings passes here
// on its way to the real device, and leaves the moment it asks to take effect.
extern "C" int __real_tcsetattr(int fd, int actions, const termios* settings);

namespace {

std::mutex g_lock;
std::vector<int> g_actions;

std::vector<int> Actions()
{
    std::lock_guard lock(g_lock);
    return g_actions;
}

}  // namespace

extern "C" int __wrap_tcsetattr(int fd, int actions, const termios* settings)
{
    {
        std::lock_guard lock(g_lock);
        g_actions.push_back(actions);
    }
    return __real_tcsetattr(fd, actions, settings);
}

namespace {

// Bytes still in a UART's transmit queue must leave at the speed they were sent at: the
// saved settings come back only once the output has drained.
TEST(SerialDeviceClose, restoresTheSavedSettingsAfterTheOutputDrains_Mended)
{
    int master = -1;
    int slave = -1;
    char name[128] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    SerialDevice device;
    ASSERT_EQ(device.Open(name), 0);
    ASSERT_TRUE(device.Apply({.speed = 115200}));
    EXPECT_EQ(device.Write("<FINOK>\r"), 8u);
    const std::size_t before = Actions().size();
    device.Close();
    const std::vector<int> actions = Actions();
    ASSERT_EQ(actions.size(), before + 1);
    EXPECT_EQ(actions.back(), TCSADRAIN);

    char received[16] = {};
    EXPECT_EQ(read(master, received, sizeof(received)), 8);
    close(slave);
    close(master);
}

}  // namespace
