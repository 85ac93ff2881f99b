/*
 * Checks ShowMessage in two modes. In one, a real QMessageBox is caught by a WhenModal handler
 * that reads it and closes it. In the other, a live MessageBoxRecorder takes the message instead.
 * Also checks that the installed message pump lets terminal waits run Qt events.
 */
#include "qt/MessageBox.h"
#include "qt/MessagePump.h"
#include "terminal/PumpMessages.h"

#include "MessageBoxRecorder.h"
#include "ModalHelper.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(MessageBox, realBoxShowsTextCaptionIconAndOneOkButton)
{
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    // Registered before ShowMessage, because the modal box blocks until the handler closes it.
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        caption = box->windowTitle();
        icon = box->icon();
        buttons = static_cast<int>(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    });
    ShowMessage(nullptr, QStringLiteral("Première ligne.\r\nSeconde ligne."), QStringLiteral("Erreur fatale"),
                MessageIcon::Stop);
    // A label would show the carriage return; the box shows a plain line break.
    EXPECT_EQ(text, QStringLiteral("Première ligne.\nSeconde ligne."));
    EXPECT_EQ(caption, QStringLiteral("Erreur fatale"));
    // MessageIcon::Stop is shown as QMessageBox::Critical.
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, 1);
}

TEST(MessageBox, recorderTakesTheBoxesWhileAliveAndGivesThemBack)
{
    {
        MessageBoxRecorder boxes;
        ShowMessage(nullptr, QStringLiteral("Mise à jour effectuée avec succés."), QStringLiteral("Info"),
                    MessageIcon::Information);
        ASSERT_EQ(boxes.Messages().size(), 1u);
        EXPECT_EQ(boxes.Messages()[0].text, QStringLiteral("Mise à jour effectuée avec succés."));
        EXPECT_EQ(boxes.Messages()[0].icon, MessageIcon::Information);
    }
    bool realBoxShown = false;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        realBoxShown = true;
        box->accept();
    });
    ShowMessage(nullptr, QStringLiteral("x"), QStringLiteral("y"), MessageIcon::Information);
    EXPECT_TRUE(realBoxShown);
}

TEST(MessagePump, terminalWaitsHandleTheUiEvents)
{
    InstallMessagePump();
    bool handled = false;
    // A zero-delay timer runs only from the event loop, so handled becomes true only if
    // PumpMessages processed Qt events.
    QTimer::singleShot(0, [&] { handled = true; });
    PumpMessages();
    EXPECT_TRUE(handled);
    // Clears the hook so later tests do not pump events through it.
    SetPumpHook({});
}

}  // namespace
