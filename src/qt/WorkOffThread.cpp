#include "qt/WorkOffThread.h"

#include "flows/GuardedWork.h"
#include "qt/DlAnimAttente.h"
#include "qt/UiThreadQueue.h"
#include "web/WebExchange.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

#include <exception>
#include <system_error>
#include <thread>

namespace {

// Runs work on a worker thread; `wait` runs here until the worker has posted `done` to
// this thread. With no thread to be had the work is done here, and nothing waits.
std::string RunOnWorker(const std::function<std::string()>& work, const std::function<void()>& wait,
                        const std::function<void()>& done)
{
    UiThreadQueue toUi;
    std::string result;
    std::thread worker;
    try {
        worker = std::thread([&] {
            result = GuardedWork(work);
            toUi.Post(done);
        });
    } catch (const std::system_error&) {
        return GuardedWork(work);
    }
    wait();
    // The worker's last act was the post that ended the wait, so this returns at once.
    worker.join();
    return result;
}

// Eats the operator's input to every window while it is installed.
class InputRefusal : public QObject
{
public:
    InputRefusal() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputRefusal() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputRefusal(const InputRefusal&) = delete;
    InputRefusal& operator=(const InputRefusal&) = delete;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
            return true;
        case QEvent::Close:
            event->ignore();
            return true;
        default:
            return false;
        }
    }
};

}  // namespace

std::string RunBusy(QWidget* owner, std::function<std::string()> work)
{
    DlAnimAttente busy(owner);
    return RunOnWorker(
        work, [&busy] { busy.exec(); }, [&busy] { busy.OnExchangeDone(); });
}

std::string RunQuiet(std::function<std::string()> work)
{
    QEventLoop loop;
    const InputRefusal refusal;
    return RunOnWorker(
        work, [&loop] { loop.exec(); }, [&loop] { loop.quit(); });
}
