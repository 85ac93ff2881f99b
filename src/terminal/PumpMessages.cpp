#include "terminal/PumpMessages.h"

#include <algorithm>
#include <utility>

namespace
{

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

bool PumpingWait(Clock& clock, uint32_t ms, const std::function<bool()>& stop)
{
    const uint64_t start = clock.NowMs();
    for (;;) {
        PumpMessages();
        if (stop()) {
            return false;
        }
        const uint64_t elapsed = clock.NowMs() - start;
        if (elapsed >= ms) {
            return true;
        }
        clock.Sleep(static_cast<uint32_t>(std::min<uint64_t>(5, ms - elapsed)));
    }
}
