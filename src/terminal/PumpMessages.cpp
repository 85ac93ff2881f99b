#include "terminal/PumpMessages.h"

#include "terminal/SerialDevice.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace {

// A pump hook alone cannot sleep until the user interface has an event: the wait then
// blocks on the device for at most this long between two pumps.
constexpr uint32_t kPumpTurnMs = 2;

// During an exchange the terminal's answer is a few milliseconds away (a line and its
// acknowledgement take 5 ms at 115200 bit/s): while the line talks, the wait looks for the
// answer on the device alone until the user interface is owed a turn, and only then hands
// over to the user interface's blocking wait. A turn of the event loop a line, or a poll
// that times out after a millisecond, costs the UI thread a wake-up more than the answer
// itself, which on a virtual machine is dearer than all the rest of the line. The user
// interface gets a turn at least every kLongestWithoutUi, while bytes keep coming as while
// the line is silent. A silent line (a terminal being greeted) is watched with the user
// interface from the start: a look at the device alone would only add a wake-up to each of
// the window's events.
constexpr auto kLongestWithoutUi = std::chrono::milliseconds(10);

std::chrono::steady_clock::time_point& LastUiTurn()
{
    static std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    return last;
}

uint32_t UntilUiIsOwedATurn()
{
    const auto since = std::chrono::steady_clock::now() - LastUiTurn();
    if (since >= kLongestWithoutUi) {
        return 0;
    }
    return static_cast<uint32_t>(
        std::chrono::ceil<std::chrono::milliseconds>(kLongestWithoutUi - since).count());
}

std::function<void()>& PumpHook()
{
    static std::function<void()> hook;
    return hook;
}

WaitHook& BlockingHook()
{
    static WaitHook hook;
    return hook;
}

// Whether the device had a byte when the last wait ended.
bool& LineTalks()
{
    static bool talks = false;
    return talks;
}

// The user interface's blocking wait, with the time of its turn kept for UntilUiIsOwedATurn.
void GiveUiATurn(const WaitHook& wait, WaitHandle handle, uint32_t ms)
{
    wait(handle, ms);
    LastUiTurn() = std::chrono::steady_clock::now();
}

void Block(SerialDevice* device, uint32_t ms)
{
    if (device != nullptr) {
        device->WaitReadable(ms);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

}  // namespace

void SetPumpHook(std::function<void()> hook)
{
    PumpHook() = std::move(hook);
}

void PumpMessages()
{
    if (const auto& hook = PumpHook()) {
        hook();
    }
}

void SetWaitHook(WaitHook hook)
{
    BlockingHook() = std::move(hook);
}

void WaitForDeviceOrEvents(SerialDevice* device, uint32_t ms)
{
    if (const auto& wait = BlockingHook()) {
        if (device != nullptr) {
            // A look at the device comes first even on a silent line: it arms what the
            // device's handle signals (the port's event on Windows).
            const uint32_t first = LineTalks() ? std::min(ms, UntilUiIsOwedATurn()) : 0;
            if (device->WaitReadable(first) != SerialDevice::Wait::Timeout) {
                LineTalks() = true;
                if (UntilUiIsOwedATurn() == 0) {
                    GiveUiATurn(wait, kNoWaitHandle, 0);
                }
                return;
            }
            ms -= first;
        }
        GiveUiATurn(wait, device != nullptr ? device->Handle() : kNoWaitHandle, ms);
        if (device != nullptr) {
            LineTalks() = device->WaitReadable(0) != SerialDevice::Wait::Timeout;
        }
        return;
    }
    if (PumpHook()) {
        Block(device, std::min(ms, kPumpTurnMs));
        PumpMessages();
        return;
    }
    Block(device, ms);
}

bool PumpingWait(Clock& clock, uint32_t ms, const std::function<bool()>& stop)
{
    const uint64_t start = clock.NowMs();
    for (;;) {
        if (stop()) {
            return false;
        }
        const uint64_t elapsed = clock.NowMs() - start;
        if (elapsed >= ms) {
            return true;
        }
        clock.Wait(nullptr, static_cast<uint32_t>(ms - elapsed));
    }
}
