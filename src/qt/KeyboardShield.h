#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// While raised, no key reaches the window or any control in it: key presses, releases and
// mnemonics are dropped before they are delivered. Other windows (a message box, a list
// choice, the busy dialog) keep their keys, and the mouse is left alone.
class KeyboardShield : public QObject
{
    Q_OBJECT

public:
    explicit KeyboardShield(QWidget* window);
    ~KeyboardShield() override;
    KeyboardShield(const KeyboardShield&) = delete;
    KeyboardShield& operator=(const KeyboardShield&) = delete;

    void Raise();
    void Lower();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    bool m_raised = false;
};
