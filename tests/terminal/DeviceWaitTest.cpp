#include "TerminalTestSupport.h"

#include "terminal/PumpMessages.h"
#include "terminal/SerialDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct HookCall
{
    WaitHandle handle;
    uint32_t ms;
};

// A device on a silent terminal-sim, and a user interface whose blocking wait only
// records what it was asked and handles nothing.
class DeviceWait : public ::testing::Test
{
protected:
    DeviceWait()
    {
        TerminalSimOptions options;
        options.silenceFrom = 1;
        m_line = std::make_unique<SimulatedPort>(options);
        EXPECT_EQ(m_device.Open(m_line->Sim().SlavePath()), 0);
        SetWaitHook([this](WaitHandle handle, uint32_t ms) { m_calls.push_back({handle, ms}); });
    }
    ~DeviceWait() override { SetWaitHook({}); }

    // A turn of the user interface with nothing to wait on, as a flow gives it.
    void GiveUiATurn()
    {
        WaitForDeviceOrEvents(nullptr, 0);
        m_calls.clear();
    }

    void PutByteOnTheLine()
    {
        m_line->Sim().Inject("x");
        ASSERT_EQ(m_device.WaitReadable(2000), SerialDevice::Wait::Readable);
    }

    std::unique_ptr<SimulatedPort> m_line;
    SerialDevice m_device;
    std::vector<HookCall> m_calls;
};

TEST_F(DeviceWait, silentLine_isWatchedWithTheUiFromTheStart)
{
    // Whatever an earlier wait saw, the line has been silent through this one.
    WaitForDeviceOrEvents(&m_device, 100);
    m_calls.clear();

    WaitForDeviceOrEvents(&m_device, 100);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].handle, m_device.Handle());
    EXPECT_EQ(m_calls[0].ms, 100u);
}

TEST_F(DeviceWait, talkingLine_costsNoTurnOfTheUiUntilItIsOwedOne)
{
    PutByteOnTheLine();
    WaitForDeviceOrEvents(&m_device, 100);
    // A loaded machine may hold the thread past the 10 ms between the turn and the wait;
    // the case is what happens when it does not.
    bool turnSpared = false;
    for (int attempt = 0; attempt < 5 && !turnSpared; ++attempt) {
        GiveUiATurn();
        WaitForDeviceOrEvents(&m_device, 100);
        turnSpared = m_calls.empty();
    }
    EXPECT_TRUE(turnSpared);

    std::this_thread::sleep_for(15ms);
    WaitForDeviceOrEvents(&m_device, 100);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].handle, kNoWaitHandle);
    EXPECT_EQ(m_calls[0].ms, 0u);
}

TEST_F(DeviceWait, lineFallenSilent_isWatchedAloneUntilTheUiIsOwedATurnThenWithTheUi)
{
    PutByteOnTheLine();
    WaitForDeviceOrEvents(&m_device, 100);
    std::string taken;
    m_device.Read(taken);
    GiveUiATurn();

    const auto start = std::chrono::steady_clock::now();
    WaitForDeviceOrEvents(&m_device, 100);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].handle, m_device.Handle());
    EXPECT_GE(m_calls[0].ms, 90u);
    EXPECT_LT(m_calls[0].ms, 100u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 9ms);

    m_calls.clear();
    WaitForDeviceOrEvents(&m_device, 100);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].ms, 100u);
}

}  // namespace
