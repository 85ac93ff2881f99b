/*
 * Tests DlAnimAttente, the busy dialog, and RunBusy, which runs a piece of work while that dialog
 * is modal and returns the work's string. WhenModal runs a callback once the dialog is shown. The
 * work waits on a promise until that callback has tried to dismiss the dialog, so the tries happen
 * while the work is unfinished. Other tests drive the dialog directly with timers and end it
 * through OnExchangeDone.
 */
#include "flows/UiClocks.h"
#include "qt/CTransparentBitmapButton.h"
#include "qt/DlAnimAttente.h"
#include "qt/Pictures.h"
#include "qt/WorkOffThread.h"

#include "ModalHelper.h"
#include "TestService.h"
#include "web/WebExchange.h"

#include <QCloseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace {

TEST(BusyDialog, exchangeThatAnswersAtOnceStillReturnsItsResult)
{
    EXPECT_EQ(RunBusy(nullptr, [] { return std::string("<GOOD LOG>"); }), "<GOOD LOG>");
}

TEST(BusyDialog, resultComesBackByteForByte)
{
    // The body mixes CR-LF, a Latin-1 byte, an empty line, an embedded NUL and a 0xFF byte.
    // Subtracting 1 from sizeof drops only the literal's terminating NUL, so the inner NUL is
    // kept.
    static const char bytes[] = "Zoo;1\r\nOp\xE9ra;2\n\nAbba;3\0tail\xFF";
    const std::string body(bytes, sizeof bytes - 1);
    EXPECT_EQ(RunBusy(nullptr, [&] { return body; }), body);
}

TEST(BusyDialog, refusesEnterEscapeCloseAndClicksUntilTheExchangeIsOver)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool stayedOpen = false;
    int framesSeen = 0;

    // Return, Enter, Escape, close() and a click on the animation are all tried before release is
    // set, so the work cannot finish in between.
    WhenModal<DlAnimAttente>([&](DlAnimAttente* busy) {
        const int firstFrame = busy->Frame();
        QTest::keyClick(busy, Qt::Key_Return);
        QTest::keyClick(busy, Qt::Key_Enter);
        QTest::keyClick(busy, Qt::Key_Escape);
        busy->close();
        if (auto* animation = busy->findChild<QWidget*>(QStringLiteral("animation"))) {
            QTest::mouseClick(animation, Qt::LeftButton);
        }
        // The animation goes on meanwhile: wait for the frame to move on.
        WaitUntil([&] { return busy->Frame() != firstFrame; });
        // framesSeen is 2 only when the frame now differs from the one read first.
        framesSeen = busy->Frame() != firstFrame ? 2 : 1;
        stayedOpen = busy->isVisible();
        release.set_value();
    });
    const std::string result = RunBusy(nullptr, [released] {
        released.wait();
        return std::string("<PROCESS OK>");
    });

    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(framesSeen, 2);
    EXPECT_EQ(result, "<PROCESS OK>");
}

TEST(BusyDialog, stopsItsAnimationTimerWhenItEnds)
{
    DlAnimAttente busy;
    bool animatingWhileShown = false;
    // 150 ms is longer than one 100 ms animation period, so the animation is checked while it
    // runs. OnExchangeDone then ends the dialog, and exec() must return Accepted.
    QTimer::singleShot(150, &busy, [&] {
        animatingWhileShown = busy.IsAnimating();
        busy.OnExchangeDone();
    });
    EXPECT_EQ(busy.exec(), QDialog::Accepted);
    EXPECT_TRUE(animatingWhileShown);
    EXPECT_FALSE(busy.IsAnimating());
}

TEST(BusyDialog, showsPicture187UntilTheFirstTickThenRunsTheFramesFrom2)
{
    DlAnimAttente busy;
    auto* animation = busy.findChild<CTransparentBitmapButton*>(QStringLiteral("animation"));
    ASSERT_NE(animation, nullptr);
    QImage opening;
    int openingFrame = 0;
    QTimer::singleShot(0, &busy, [&] {
        opening = animation->CurrentPicture();
        openingFrame = busy.Frame();
    });
    QImage second;
    // One period plus 40 ms leaves room for the first tick, after which frame 2 should show
    // picture 186. Before any tick, frame 1 shows picture 187.
    QTimer::singleShot(UiClocks::kBusyAnimationPeriodMs + 40, &busy, [&] {
        if (busy.Frame() == 2) {
            second = animation->CurrentPicture();
        }
        busy.OnExchangeDone();
    });
    busy.exec();
    EXPECT_EQ(openingFrame, 1);
    EXPECT_EQ(opening, LoadPicture(187));
    EXPECT_EQ(second, LoadPicture(186));
}

TEST(BusyDialog, doneMessageHandledBeforeTheDialogShowsIsNotLost)
{
    DlAnimAttente busy;
    // processEvents delivers the queued OnExchangeDone before exec() starts, so exec() must still
    // return Accepted. Otherwise the 3-second watchdog rejects the dialog, and a hang becomes a
    // failure.
    QMetaObject::invokeMethod(&busy, &DlAnimAttente::OnExchangeDone, Qt::QueuedConnection);
    // Something pumps the queue before the modal run starts.
    QCoreApplication::processEvents();

    bool ended = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &busy, [&] { busy.EndDialog(QDialog::Rejected); });
    watchdog.start(3000);
    ended = busy.exec() == QDialog::Accepted;
    EXPECT_TRUE(ended) << "the dialog waited for a message it had already handled";
    EXPECT_FALSE(busy.IsAnimating());
}

TEST(BusyDialog, webExchangeRunsOnTheWorkerAndReturnsTheBodyByteForByte)
{
    TestService service;
    const std::string events = "Zoo;1\r\nOp\xE9ra;2\n\nAbba;3\n";
    service.WriteData("events.txt", events);
    const auto exchange = [&service](const std::string& password) {
        return RunBusy(nullptr, [&service, password] {
            return WebExchange(service.GetEndpoints(), true, OpListEvents, TestService::Login, password, "",
                               "");
        });
    };
    EXPECT_EQ(exchange(TestService::Password), events);
    EXPECT_EQ(exchange("wrong"), Token::kBadLog);
    const std::vector<RecordedRequest> requests = service.Sim().Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].rawQuery, "p=31&login=guichet&password=s3cret");
}

TEST(BusyDialog, workThatThrowsEndsTheWaitWithAnError)
{
    // An exception thrown by the work must come back as the "<ERROR WEB>" token rather than escape
    // RunBusy.
    EXPECT_EQ(RunBusy(nullptr, []() -> std::string { throw std::runtime_error("boom"); }), "<ERROR WEB>");
}

}  // namespace
