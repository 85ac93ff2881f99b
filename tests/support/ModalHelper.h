#pragma once

#include <QWidget>

#include <functional>

// Answers a modal dialog that the code under test is about to open. Call WhenModal just
// before the call that runs the dialog: it waits, inside that dialog's own modal loop, for
// QApplication::activeModalWidget() to be of class T and runs `action` on it. If no such
// dialog shows within timeoutMs, the test fails and the active modal widget, if any, is
// closed so the test does not hang.
void WhenModalWidget(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> action,
                     const char* expected, int timeoutMs);

// Drops every answer still waiting for its dialog, silently: a test ends with it, so that
// an answer it did not need does not act on, or fail, the next test of the process.
void CancelPendingModalAnswers();
// Changes at every CancelPendingModalAnswers: a delayed action of a test keeps the value it
// started with and gives up once it differs.
int PendingAnswersGeneration();

template <class T>
void WhenModal(std::function<void(T*)> action, int timeoutMs = 30000)
{
    WhenModalWidget([](QWidget* widget) { return qobject_cast<T*>(widget) != nullptr; },
                    [action = std::move(action)](QWidget* widget) { action(qobject_cast<T*>(widget)); },
                    T::staticMetaObject.className(), timeoutMs);
}

// Handles events until `condition` holds; false when timeoutMs passed first.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 30000);
