/*
 * A queue stands in for the login window's event loop: Post appends a task under the lock and
 * wakes any waiter, and a task runs only when HandleOne takes it, on the test's thread.
 * WaitWhileHandlingEvents and WaitForCaptions are loops over HandleOne. RunQuiet runs its work on
 * a thread it joins before returning.
 */
#include "FakeLoginView.h"

#include <chrono>
#include <thread>

void FakeLoginView::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon)
{
    boxes.push_back({caption, text, icon});
}

std::string FakeLoginView::RunQuiet(std::function<std::string()> work)
{
    std::string result;
    std::thread worker([&] { result = work(); });
    worker.join();
    return result;
}

void FakeLoginView::Post(std::function<void()> task)
{
    {
        std::lock_guard lock(m_lock);
        m_tasks.push_back(std::move(task));
    }
    m_posted.notify_all();
}

bool FakeLoginView::HandleOne(std::chrono::milliseconds timeout)
{
    std::function<void()> task;
    {
        std::unique_lock lock(m_lock);
        // The predicate form ignores spurious wake-ups and returns false only when the time is up
        // with the queue still empty.
        if (!m_posted.wait_for(lock, timeout, [this] { return !m_tasks.empty(); })) {
            return false;
        }
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
    }
    // The task runs outside the lock, so it can post further tasks without deadlocking.
    task();
    return true;
}

void FakeLoginView::WaitWhileHandlingEvents(const std::function<bool()>& done)
{
    while (!done()) {
        // The long timeout just blocks until a task comes; `done` is checked again after each
        // task.
        HandleOne(std::chrono::hours(1));
    }
}

bool FakeLoginView::WaitForCaptions(std::size_t count, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (captions.size() < count) {
        // The time left is measured afresh on each pass, so the whole wait is bounded by
        // `timeout`: with 1 s allowed and a task handled after 300 ms, the next wait gets about
        // 700 ms.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !HandleOne(left)) {
            return false;
        }
    }
    return true;
}
