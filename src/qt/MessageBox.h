#pragma once

#include "flows/MessageView.h"

#include <QString>

#include <functional>

class QWidget;

// Every box the operator sees goes through ShowMessage: one OK button, a stop or an
// information icon. A test installs an interceptor to read what would have been shown;
// while one is installed no box opens and ShowMessage returns as if OK had been pressed.

struct MessageBoxRequest
{
    QString caption;
    QString text;
    MessageIcon icon;
};

using MessageBoxInterceptor = std::function<void(const MessageBoxRequest&)>;

void ShowMessage(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon);

// An empty interceptor restores the real box. Returns the one it replaces.
MessageBoxInterceptor SetMessageBoxInterceptor(MessageBoxInterceptor interceptor);
