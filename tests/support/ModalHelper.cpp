/*
 * Answers modal dialogs by polling the active modal widget from timers on the Qt event loop, and
 * waits on conditions while handling events. WhenModalWidget schedules Poll with the current
 * generation. Poll then reschedules itself every 10 ms until a widget matches or the deadline
 * passes. A poll also stops once CancelPendingModalAnswers has bumped the shared generation.
 * WaitUntil loops on processEvents instead of using timers.
 */
#include "ModalHelper.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Bumped by CancelPendingModalAnswers; an answer of an older generation stops polling.
int& Generation()
{
    static int generation = 0;
    return generation;
}

void Poll(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> action, const char* expected,
          QDeadlineTimer deadline, int generation)
{
    // A poll scheduled at generation 0 that still runs after one cancellation sees 1 here and ends
    // without acting or failing.
    if (generation != Generation()) {
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && matches(modal)) {
        action(modal);
        return;
    }
    if (deadline.hasExpired()) {
        ADD_FAILURE() << "no modal " << expected << " appeared"
                      << (modal != nullptr ? ", closing the modal widget shown instead" : "");
        if (modal != nullptr) {
            modal->close();
        }
        return;
    }
    // Each retry copies the callbacks and keeps the original deadline and generation.
    QTimer::singleShot(10, [=] { Poll(matches, action, expected, deadline, generation); });
}

}  // namespace

void WhenModalWidget(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> action,
                     const char* expected, int timeoutMs)
{
    const int generation = Generation();
    // The deadline starts when the 0 ms timer first fires, usually inside the dialog's own modal
    // loop, not at this call.
    QTimer::singleShot(0, [=] { Poll(matches, action, expected, QDeadlineTimer(timeoutMs), generation); });
}

void CancelPendingModalAnswers()
{
    ++Generation();
}

int PendingAnswersGeneration()
{
    return Generation();
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        // The 2 ms sleep keeps the loop from spinning between rounds of events.
        QThread::msleep(2);
    }
    return true;
}
