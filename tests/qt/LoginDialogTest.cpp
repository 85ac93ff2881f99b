/*
 * Drives the login dialog CDlAccueil against one simulated service that is shared by every test in
 * the binary. SetUp clears the simulator's injected faults and recorded requests, and gives each
 * test a fresh settings folder. Open builds a LoginContext whose console callback only records its
 * owner and session, so a successful login can be checked without running a console. Tests find
 * the fields by object name, wait for window captions and count recorded requests to see what the
 * dialog sent. AddFault delays chosen operations to hold the dialog in a state in between.
 */
#include "qt/CDlAccueil.h"
#include "qt/CTransparentBitmapButton.h"

#include "MessageBoxRecorder.h"
#include "ModalHelper.h"
#include "PaintCounter.h"
#include "TestService.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>

using namespace std::chrono_literals;

namespace {

// Compared to windowTitle as whole strings, so the accents and spacing must match exactly.
const QString Connected = QStringLiteral("Connecté");
const QString NotConnected = QStringLiteral("Non connecté");

TestService& Service()
{
    // A function-local static is built on first use and lives across tests, which is why SetUp has
    // to reset its state.
    static TestService service;
    return service;
}

class LoginDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        // Without this, a fault added by an earlier test could delay this one. The records are
        // cleared so that ProbeCount and LoginCheckCount count only this test's requests.
        Service().Sim().ClearFaults();
        Service().Sim().ClearRecords();
        // A new folder keeps settings saved by one test from being read by the next.
        m_folder = Service().NewFolder();
    }

    void TearDown() override
    {
        // The check matters for tests that reset m_dialog themselves. Otherwise reject closes any
        // dialog still shown before the unique_ptr destroys it.
        if (m_dialog) {
            m_dialog->reject();
        }
    }

    // Assigning to m_dialog destroys any dialog opened earlier in the same test. The default
    // "test" command line gives a dialog in test mode, and the 50 ms period makes probes repeat
    // quickly.
    CDlAccueil& Open(const std::string& commandLine = "test", std::chrono::milliseconds probePeriod = 50ms)
    {
        LoginContext context{m_folder, commandLine, Service().GetEndpoints(), probePeriod,
                             [this](QWidget* owner, const ConsoleSession& session) {
                                 m_consoleOwner = owner;
                                 m_session = session;
                                 return 0;
                             }};
        m_dialog = std::make_unique<CDlAccueil>(std::move(context));
        m_dialog->show();
        return *m_dialog;
    }

    // findChild returns nullptr when no child has that name. A renamed widget therefore crashes
    // the test at the first use of the result.
    QLineEdit* LoginEdit() { return m_dialog->findChild<QLineEdit*>(QStringLiteral("loginEdit")); }
    QLineEdit* PasswordEdit() { return m_dialog->findChild<QLineEdit*>(QStringLiteral("passwordEdit")); }
    QCheckBox* KeepBox() { return m_dialog->findChild<QCheckBox*>(QStringLiteral("keepPassword")); }
    CTransparentBitmapButton* Valider()
    {
        return m_dialog->findChild<CTransparentBitmapButton*>(QStringLiteral("validerButton"));
    }

    bool WaitForCaption(const QString& caption)
    {
        // The result is WaitUntil's, and callers assert on it.
        return WaitUntil([&] { return m_dialog->windowTitle() == caption; });
    }

    int ProbeCount()
    {
        int count = 0;
        for (const RecordedRequest& request : Service().Sim().Requests()) {
            // Counts every recorded request to path "/apps3/" since the last ClearRecords. The
            // commandLine test shows "test" sends them and "TEST" sends none.
            count += request.path == "/apps3/" ? 1 : 0;
        }
        return count;
    }

    int LoginCheckCount()
    {
        int count = 0;
        for (const RecordedRequest& request : Service().Sim().Requests()) {
            // Param gives null when the request has no "p" parameter. Only an exact "21" is
            // counted.
            const std::string* operation = request.Param("p");
            count += operation != nullptr && *operation == "21" ? 1 : 0;
        }
        return count;
    }

    // Connected, with both fields filled and "&Valider" enabled.
    void OpenReady(const std::string& password, bool keep = true)
    {
        Open();
        // "&Valider" stays disabled until the caption shows the service is reachable, so the
        // fields are filled only after that.
        ASSERT_TRUE(WaitForCaption(Connected));
        LoginEdit()->setText(QString::fromStdString(TestService::Login));
        PasswordEdit()->setText(QString::fromStdString(password));
        KeepBox()->setChecked(keep);
        ASSERT_TRUE(Valider()->isEnabled());
    }

    // Only checks that the file exists in this test's folder; its contents are not read.
    bool SettingsWritten() const { return std::filesystem::exists(m_folder + CConfigDadudez::kFileName); }

    std::string m_folder;
    std::unique_ptr<CDlAccueil> m_dialog;
    std::optional<ConsoleSession> m_session;
    QWidget* m_consoleOwner = nullptr;
};

TEST_F(LoginDialog, validerWaitsForTheFirstProbeThenFollowsTheFieldsAndTheProbe)
{
    // Holds back the first answer to operation 11 by 400 ms so the keys below are typed while the
    // dialog still shows "Connexion en cours ...".
    Service().Sim().AddFault({.operation = 11, .nth = 1, .delay = 400ms});
    Open();
    QStringList captions;
    // Records only changes made after this connection, so the caption set when the dialog opened
    // is not in the list.
    QObject::connect(m_dialog.get(), &QWidget::windowTitleChanged,
                     [&](const QString& caption) { captions.append(caption); });

    QTest::keyClicks(LoginEdit(), QStringLiteral("guichet"));
    QTest::keyClicks(PasswordEdit(), QStringLiteral("x"));
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Connexion en cours ..."));
    // Filled fields alone do not enable the button before the first answer arrives.
    EXPECT_FALSE(Valider()->isEnabled());

    ASSERT_TRUE(WaitForCaption(Connected));
    EXPECT_TRUE(Valider()->isEnabled());

    // Clearing the password disables the button again. The space typed next enables it, so the
    // text is not trimmed.
    PasswordEdit()->clear();
    EXPECT_FALSE(Valider()->isEnabled());
    QTest::keyClicks(PasswordEdit(), QStringLiteral(" "));
    EXPECT_TRUE(Valider()->isEnabled()) << "a space is text";

    // Further equal answers leave the caption alone.
    const int probes = ProbeCount();
    // Waits for three more probes, then lets pending events run so a late title change would show
    // up in captions.
    ASSERT_TRUE(WaitUntil([&] { return ProbeCount() >= probes + 3; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(captions, QStringList{Connected});

    // Suspending the service makes the dialog fall back to "Non connecté" and disable the button.
    // Resuming restores both, which gives exactly three recorded changes.
    Service().Suspend();
    ASSERT_TRUE(WaitForCaption(NotConnected));
    EXPECT_FALSE(Valider()->isEnabled());

    Service().Resume();
    ASSERT_TRUE(WaitForCaption(Connected));
    EXPECT_TRUE(Valider()->isEnabled());
    EXPECT_EQ(captions, (QStringList{Connected, NotConnected, Connected}));
}

TEST_F(LoginDialog, unreachableServiceShowsNotConnectedAndKeepsTheDialogUsable)
{
    Service().Suspend();
    Open();
    const bool shown = WaitForCaption(NotConnected);
    // Resumed before the assertion so that a failure cannot leave the shared service suspended for
    // later tests.
    Service().Resume();
    ASSERT_TRUE(shown);
    LoginEdit()->setText(QStringLiteral("guichet"));
    PasswordEdit()->setText(QStringLiteral("s3cret"));
    // Both fields are filled, but the button stays disabled while the service is unreachable.
    EXPECT_FALSE(Valider()->isEnabled());
    ASSERT_TRUE(WaitForCaption(Connected)) << "the probe goes on and sees the service come back";
    EXPECT_TRUE(Valider()->isEnabled());
}

// The answers' table is the flow's; here, that a refusal reaches the message box and the
// dialog's fields stay as the operator left them.
TEST_F(LoginDialog, aRefusalReachesTheMessageBoxAndLeavesTheDialogAsItWas)
{
    OpenReady("wrong");
    MessageBoxRecorder boxes;
    // mouseClick returns only after the check and its message box have been handled, which the
    // assertions below depend on.
    QTest::mouseClick(Valider(), Qt::LeftButton);

    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, QStringLiteral("Identifiant et / ou mot de passe erroné(s)"));
    EXPECT_EQ(boxes.Messages()[0].caption, QStringLiteral("Impossible de continuer"));
    EXPECT_EQ(boxes.Messages()[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(m_dialog->isVisible());
    // The password is not cleared, the button stays enabled and no console starts, so the operator
    // can retry.
    EXPECT_EQ(PasswordEdit()->text(), QStringLiteral("wrong"));
    EXPECT_TRUE(Valider()->isEnabled());
    EXPECT_FALSE(m_session.has_value());
}

// The login check runs on the UI thread: the window keeps painting while the service takes
// its time, and the operator's clicks, keys and close wait refused, as behind the busy
// dialog.
TEST_F(LoginDialog, slowLoginCheckKeepsTheWindowPaintingAndRefusesInput_Mended)
{
    OpenReady("wrong");
    // Every answer to operation 21 is delayed by 1.5 s, so the click at the end of the test is
    // still inside the check when the timers fire.
    Service().Sim().AddFault({.operation = 21, .delay = 1500ms});
    MessageBoxRecorder boxes;
    PaintCounter paints;
    m_dialog->installEventFilter(&paints);
    bool firedDuringTheCheck = false;
    int paintsDuringTheCheck = 0;
    // The timers fire 300 ms and 500 ms into the check. The first asks for a repaint and the
    // second reads the counters, then tries a click, Escape and close. The results below require
    // that all three were refused: one check, one box, dialog still visible.
    QTimer::singleShot(300, [&] {
        m_dialog->update();
        QTimer::singleShot(200, [&] {
            // Still true only if the check had not yet answered.
            firedDuringTheCheck = boxes.Messages().empty();
            paintsDuringTheCheck = paints.count;
            QTest::mouseClick(Valider(), Qt::LeftButton);
            QTest::keyClick(PasswordEdit(), Qt::Key_Escape);
            m_dialog->close();
        });
    });
    QTest::mouseClick(Valider(), Qt::LeftButton);
    // Stops counting paints; only the value read during the check is asserted.
    m_dialog->removeEventFilter(&paints);

    EXPECT_TRUE(firedDuringTheCheck);
    EXPECT_GT(paintsDuringTheCheck, 0);
    EXPECT_EQ(LoginCheckCount(), 1);
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, QStringLiteral("Identifiant et / ou mot de passe erroné(s)"));
    EXPECT_TRUE(m_dialog->isVisible());
}

// What is saved for each state of the box is the flow's table; here, that the box's tick
// reaches the flow and an accepted login runs the console over the dialog, then ends it.
TEST_F(LoginDialog, goodLoginRunsTheConsoleOverTheDialogAndEndsIt)
{
    OpenReady(TestService::Password, true);
    QTest::mouseClick(Valider(), Qt::LeftButton);

    ASSERT_TRUE(m_session.has_value());
    // The console is opened over the dialog itself.
    EXPECT_EQ(m_consoleOwner, m_dialog.get());
    EXPECT_EQ(m_session->folder, m_folder);
    EXPECT_EQ(m_session->login, TestService::Login);
    EXPECT_EQ(m_session->password, TestService::Password);
    // True because Open's default command line is "test".
    EXPECT_TRUE(m_session->testMode);
    EXPECT_EQ(m_session->endpoints.production, Service().GetEndpoints().production);
    EXPECT_EQ(m_dialog->AcceptedLogin(), TestService::Login);
    EXPECT_EQ(m_dialog->AcceptedPassword(), TestService::Password);
    // Once the console callback returns, the dialog hides with a Rejected result.
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);

    // Reads back what the dialog saved, with the box ticked.
    const CConfigDadudez saved(m_folder);
    EXPECT_EQ(saved.GetLogin(), TestService::Login);
    EXPECT_EQ(saved.GetPassword(), TestService::Password);
    EXPECT_TRUE(saved.IsKeepPassword());
}

TEST_F(LoginDialog, startsWithTheRememberedLoginAndOnlyAKeptPassword)
{
    // Runs twice on the same folder, once with a kept password and once without, overwriting the
    // stored settings each time.
    for (const bool keep : {true, false}) {
        CConfigDadudez stored(m_folder);
        // Stored as a byte string; the dialog must show it as the accented text checked below.
        stored.SetLogin("Op\xE9ra");
        stored.SetPassword("s3cret");
        stored.SetKeepPassword(keep);
        // Save reports success with 1.
        ASSERT_EQ(stored.Save(m_folder), 1);
        Open();
        EXPECT_EQ(LoginEdit()->text(), QStringLiteral("Opéra"));
        // Without the kept flag, the stored password is not put in the field.
        EXPECT_EQ(PasswordEdit()->text(), keep ? QStringLiteral("s3cret") : QString()) << keep;
        EXPECT_EQ(KeepBox()->isChecked(), keep);
        m_dialog->reject();
        // Destroys the dialog so the next round's Open starts fresh and TearDown finds nothing to
        // reject.
        m_dialog.reset();
    }
}

TEST_F(LoginDialog, enterInEitherFieldNeitherValidatesNorCloses)
{
    OpenReady(TestService::Password);
    for (QLineEdit* edit : {LoginEdit(), PasswordEdit()}) {
        edit->setFocus();
        // Both Return and Enter are tried in each field. Neither starts a check or a console, so
        // the dialog has no default action on these keys.
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Enter);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(LoginCheckCount(), 0);
    EXPECT_FALSE(m_session.has_value());
}

TEST_F(LoginDialog, enterOnAFocusedValiderNeitherValidatesNorCloses)
{
    OpenReady(TestService::Password);
    Valider()->setFocus();
    // Keys on a focused button do not press it either; only a click validates.
    QTest::keyClick(Valider(), Qt::Key_Return);
    QTest::keyClick(Valider(), Qt::Key_Enter);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(LoginCheckCount(), 0);
    EXPECT_FALSE(m_session.has_value());
}

TEST_F(LoginDialog, validerWhileAConsoleRunsOpensNoSecondConsole_Mended)
{
    int consoles = 0;
    // A custom context whose console clicks "&Valider" again while it is the first and only
    // console.
    LoginContext context{m_folder, "", Service().GetEndpoints(), 50ms, [&](QWidget*, const ConsoleSession&) {
                             // However it is reached, "&Valider" does nothing while a console exists.
                             if (++consoles == 1) {
                                 Valider()->click();
                             }
                             return 0;
                         }};
    m_dialog = std::make_unique<CDlAccueil>(std::move(context));
    m_dialog->show();
    ASSERT_TRUE(WaitForCaption(Connected));
    LoginEdit()->setText(QString::fromStdString(TestService::Login));
    PasswordEdit()->setText(QString::fromStdString(TestService::Password));
    ASSERT_TRUE(Valider()->isEnabled());
    Valider()->click();
    // The nested click started neither a second console nor a second login check.
    EXPECT_EQ(consoles, 1);
    EXPECT_EQ(LoginCheckCount(), 1);
}

TEST_F(LoginDialog, commandLineChoosesTheProbeOfTestMode)
{
    Open("test");
    ASSERT_TRUE(WaitForCaption(Connected));
    EXPECT_TRUE(m_dialog->TestMode());
    EXPECT_GE(ProbeCount(), 1);
    m_dialog->reject();

    // Cleared so the second dialog's requests are counted from zero.
    Service().Sim().ClearRecords();
    // The command line is compared case-sensitively: "TEST" gives no test mode and no "/apps3/"
    // probes. Its first request is to "/apps2/index.php4" with an empty "p".
    Open("TEST");
    ASSERT_TRUE(WaitForCaption(Connected));
    EXPECT_FALSE(m_dialog->TestMode());
    EXPECT_EQ(ProbeCount(), 0);
    ASSERT_FALSE(Service().Sim().Requests().empty());
    EXPECT_EQ(Service().Sim().Requests().front().path, "/apps2/index.php4");
    EXPECT_EQ(Service().Sim().Requests().front().rawQuery, "p=");
}

TEST_F(LoginDialog, cancelDuringAProbeEndsWhenThatProbeIsOverWithoutWaitingAPeriod)
{
    // The first answer to operation 11 takes 500 ms, and the 60 s period means no second probe
    // comes during the test.
    Service().Sim().AddFault({.operation = 11, .nth = 1, .delay = 500ms});
    Open("test", 60s);
    ASSERT_TRUE(WaitUntil([&] { return ProbeCount() == 1; }));
    QElapsedTimer clock;
    clock.start();
    // Rejecting while that first probe is pending must return once the probe ends, not wait out
    // the period.
    m_dialog->reject();
    const auto elapsed = clock.elapsed();
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    // Well under the period, however loaded the machine.
    EXPECT_LT(elapsed, 30000) << "the stop waited for the probe period";
    // Cancelling saves no settings.
    EXPECT_FALSE(SettingsWritten());
}

}  // namespace
