#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

class QSocketNotifier;

// Hands calls from worker threads to the UI thread, in the order they were posted. A
// worker calls nothing of Qt: it queues under a std::mutex and wakes the UI thread through
// an eventfd that Qt's event loop watches. Qt's own cross-thread posting synchronises on
// futexes that ThreadSanitizer cannot see, so this keeps the threads' hand-over checkable.
// Create it on the UI thread; join every thread that posts to it before destroying it.
class UiThreadQueue : public QObject
{
    Q_OBJECT

public:
    explicit UiThreadQueue(QObject* parent = nullptr);
    ~UiThreadQueue() override;

    // Safe from any thread.
    void Post(std::function<void()> call);

private:
    void Deliver();

    int m_wakeFd;
    QSocketNotifier* m_notifier = nullptr;
    std::mutex m_lock;
    std::deque<std::function<void()>> m_calls;
};
