#include "qt/KeyboardShield.h"

#include <QApplication>
#include <QEvent>

KeyboardShield::KeyboardShield(QWidget* window)
    : m_window(window)
{ }

KeyboardShield::~KeyboardShield()
{
    Lower();
}

void KeyboardShield::Raise()
{
    if (!m_raised) {
        m_raised = true;
        // The whole application is watched because a key goes to whichever control of the
        // window has the focus, and the focus moves as controls are disabled.
        qApp->installEventFilter(this);
    }
}

void KeyboardShield::Lower()
{
    if (m_raised) {
        m_raised = false;
        qApp->removeEventFilter(this);
    }
}

bool KeyboardShield::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
        break;
    default:
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // isAncestorOf stops at window boundaries: the window's own dialogs are not shielded.
    return widget != nullptr && m_window != nullptr && (widget == m_window || m_window->isAncestorOf(widget));
}
