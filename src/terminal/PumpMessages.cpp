#include "terminal/PumpMessages.h"

#include "terminal/SerialDevice.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace
{

// A wait blocks on the device for at most this long, then pumps messages.
constexpr uint32_t kTurnMs = 2;

std::function<void()>& Hook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void SetPumpHook(std::function<void()> hook)
{
    Hook() = std::move(hook);
}

void PumpMessages()
{
    if (const auto& hook = Hook()) {
        hook();
    }
}

void WaitForDeviceOrEvents(SerialDevice* device, uint32_t ms)
{
    const uint32_t turn = std::min(ms, kTurnMs);
    if (device != nullptr) {
        device->WaitReadable(turn);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(turn));
    }
    PumpMessages();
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
