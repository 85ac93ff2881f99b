/*
 * Records message boxes while the object lives, then restores the interceptor it replaced.
 */
#include "MessageBoxRecorder.h"

MessageBoxRecorder::MessageBoxRecorder()
    : m_previous(
        SetMessageBoxInterceptor([this](const MessageBoxRequest& request) { m_messages.push_back(request); }))
{ }

MessageBoxRecorder::~MessageBoxRecorder()
{
    SetMessageBoxInterceptor(std::move(m_previous));
}
