#include "qt/MessageBox.h"

#include <QMessageBox>

#include <utility>

namespace {

MessageBoxInterceptor& Interceptor()
{
    static MessageBoxInterceptor interceptor;
    return interceptor;
}

}  // namespace

void ShowMessage(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon)
{
    if (Interceptor()) {
        Interceptor()({caption, text, icon});
        return;
    }
    // The texts carry Windows line ends; a label would show the carriage return as a glyph.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(icon == MessageIcon::Stop ? QMessageBox::Critical : QMessageBox::Information, caption,
                    shown, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

MessageBoxInterceptor SetMessageBoxInterceptor(MessageBoxInterceptor interceptor)
{
    return std::exchange(Interceptor(), std::move(interceptor));
}
