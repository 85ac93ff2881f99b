#include "qt/MessagePump.h"

#include "terminal/PumpMessages.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <optional>

namespace {

// One turn of the event loop that blocks until something is there to handle: the timer,
// the descriptor's input (through the notifier) or any event of the UI.
void WaitForEvents(WaitHandle handle, uint32_t ms)
{
    if (ms == 0) {
        QCoreApplication::processEvents();
        return;
    }
    std::optional<QSocketNotifier> input;
    if (handle != kNoWaitHandle) {
        input.emplace(static_cast<qintptr>(handle), QSocketNotifier::Read);
    }
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.start(static_cast<int>(ms));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

void InstallMessagePump()
{
    SetPumpHook([] { QCoreApplication::processEvents(); });
    SetWaitHook(WaitForEvents);
}
