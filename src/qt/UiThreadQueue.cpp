/*
 * Workers append calls to a mutex-guarded deque and bump an eventfd counter that the notifier
 * watches; on the UI thread Deliver empties the counter, swaps the deque out under the lock and
 * runs the calls unlocked, in posting order.
 */
#include "qt/UiThreadQueue.h"

#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

UiThreadQueue::UiThreadQueue(QObject* parent)
    : QObject(parent)
    , m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_wakeFd < 0) {
        std::perror("eventfd");
        return;
    }
    m_notifier = new QSocketNotifier(m_wakeFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UiThreadQueue::Deliver);
}

UiThreadQueue::~UiThreadQueue()
{
    // The notifier goes before the descriptor it watches is closed.
    delete m_notifier;
    if (m_wakeFd >= 0) {
        close(m_wakeFd);
    }
}

void UiThreadQueue::Post(std::function<void()> call)
{
    {
        std::lock_guard lock(m_lock);
        m_calls.push_back(std::move(call));
    }
    if (m_wakeFd < 0) {
        // No eventfd to be had: Qt's own queue still delivers, unseen by the sanitizer.
        QMetaObject::invokeMethod(this, &UiThreadQueue::Deliver, Qt::QueuedConnection);
        return;
    }
    const uint64_t one = 1;
    // The counter only saturates after 2^64 - 2 posts; EAGAIN cannot happen in practice.
    while (write(m_wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void UiThreadQueue::Deliver()
{
    uint64_t count = 0;
    // Reading resets the counter to zero so the notifier stops firing; several posts between two
    // wakes give one Deliver that runs them all.
    while (m_wakeFd >= 0 && read(m_wakeFd, &count, sizeof count) < 0 && errno == EINTR) {
    }
    std::deque<std::function<void()>> calls;
    {
        std::lock_guard lock(m_lock);
        calls.swap(m_calls);
    }
    for (auto& call : calls) {
        call();
    }
}
