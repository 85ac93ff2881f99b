#pragma once

#include "qt/MessageBox.h"

#include <vector>

// While alive, message boxes are recorded here instead of shown; each returns as if its
// OK button had been pressed.
class MessageBoxRecorder
{
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    const std::vector<MessageBoxRequest>& Messages() const { return m_messages; }
    void Clear() { m_messages.clear(); }

private:
    std::vector<MessageBoxRequest> m_messages;
    MessageBoxInterceptor m_previous;
};
