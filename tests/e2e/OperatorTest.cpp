// The console as an operator drives it, keyboard first: keys at each wait of a flow, the
// keyboard after a run, a second run, a change of port while the terminal is greeted, and
// names from the service that look like markup.
#include "qt/DlMenu.h"
#include "qt/CTransparentBitmapButton.h"
#include "qt/DlAnimAttente.h"

#include "ConsoleFlows.h"
#include "FlowMessages.h"
#include "ModalHelper.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

const QString Connecting = QStringLiteral("Connexion au support");
const QString Greeting = QStringLiteral("Veuillez connecter le terminal de lecture");
const QString Updating = QStringLiteral("Mise à jour en cours");
const std::vector<std::string> WholeRun = {"31", "41 2", "61 A1_C3", "51 77"};

// Where a flow waits, and what makes it last long enough to press keys there.
struct KeyWait
{
    const char* name;
    SimFault serviceDelay;  // no operation: none
    QString status;         // the console's status at the wait; empty: a busy dialog
};

void PrintTo(const KeyWait& wait, std::ostream* out)
{
    *out << wait.name;
}

class Operator : public ConsoleFlows
{
protected:
    std::string RememberedPort()
    {
        std::ifstream file(m_folder + ConsoleFlow::kDefaultPortFileName, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    QLabel* Status() { return Control<QLabel>("statusText"); }
};

class KeysDuringAFlow : public Operator, public testing::WithParamInterface<KeyWait>
{ };

// No key reaches the console while a flow runs: Enter does not end it, Escape does not
// close it, Space does not press "Imprimer" or open the port list; the busy dialog
// refuses them as ever. The flow runs to its end in view.
TEST_P(KeysDuringAFlow, reachNothingAndTheFlowRunsToItsEndInView_StricterThanProtocol)
{
    const KeyWait& wait = GetParam();
    if (wait.serviceDelay.operation != 0) {
        Service().Sim().AddFault(wait.serviceDelay);
    }
    // At a slow line rate each terminal stage lasts long enough to be caught.
    TerminalSimOptions terminal = Terminal(1, true);
    terminal.lineRate = 1200;
    StartTerminal(terminal);
    DlMenu& console = OpenConsole();
    bool pressed = false;
    // The console of these tests is shown, not run modally: it is the active dialog when
    // no other one is.
    const auto activeDialog = [&console]() -> QWidget* {
        QWidget* modal = QApplication::activeModalWidget();
        return modal != nullptr ? modal : &console;
    };
    WaitUntilThen(
        [&] {
            QWidget* modal = activeDialog();
            if (wait.status.isEmpty()) {
                return qobject_cast<DlAnimAttente*>(modal) != nullptr
                       && Requests().size() == (wait.serviceDelay.operation == 31 ? 1u : 4u);
            }
            return modal == &console && Status()->text() == wait.status;
        },
        [&] {
            QWidget* modal = activeDialog();
            // Where the operator's keys go: the focused control of the active dialog.
            std::vector<QWidget*> targets = {QApplication::focusWidget(), modal};
            if (modal == &console) {
                targets.push_back(Control<QWidget>("printButton"));
                targets.push_back(Control<QWidget>("portList"));
            }
            for (QWidget* target : targets) {
                if (target == nullptr || target->window() != modal) {
                    continue;
                }
                for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space}) {
                    QTest::keyClick(target, key);
                }
            }
            pressed = true;
        },
        20000);
    Run(Flow::Evenement);

    EXPECT_TRUE(pressed) << "the flow never reached the wait";
    EXPECT_TRUE(console.isVisible());
    EXPECT_TRUE(SameBoxes(m_boxes.Messages(), {Success})) << Describe(m_boxes.Messages());
    EXPECT_EQ(Lamps(), (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(Requests(), WholeRun);
    EXPECT_TRUE(m_opened.empty()) << "a key pressed \"Imprimer\"";
    EXPECT_EQ(RememberedPort(), "COM7\r\n");
    EXPECT_EQ(Control<QComboBox>("portList")->currentText(), QStringLiteral("COM7"));
    ExpectFlowEnded();
}

INSTANTIATE_TEST_SUITE_P(
    Waits, KeysDuringAFlow,
    testing::Values(KeyWait{"busyEventList", {.operation = 31, .delay = std::chrono::milliseconds(1500)}, {}},
                    KeyWait{"connecting", {}, Connecting}, KeyWait{"greeting", {}, Greeting},
                    KeyWait{"updating", {}, Updating},
                    KeyWait{
                        "busyTicketBase", {.operation = 51, .delay = std::chrono::milliseconds(1500)}, {}}),
    [](const testing::TestParamInfo<KeyWait>& info) { return std::string(info.param.name); });

TEST_F(Operator, afterARunTheKeyboardIsOnEvenementAndEnterEndsTheIdleConsole)
{
    StartTerminal(Terminal(2, true));
    DlMenu& console = OpenConsole();
    Run(Flow::Vidange);
    ASSERT_EQ(Requests(), (std::vector<std::string>{"61 A1_C3"}));
    auto* evenement = Control<CTransparentBitmapButton>("eventButton");
    EXPECT_TRUE(evenement->hasFocus());

    // Should Enter start a flow, its first list would wait for an answer: give up on it.
    bool flowStarted = false;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != &console) {
            flowStarted = true;
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    giveUp.start(3000);
    QTest::keyClick(evenement, Qt::Key_Return);
    EXPECT_FALSE(flowStarted);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"61 A1_C3"}));
    EXPECT_TRUE(console.isHidden());
    EXPECT_EQ(console.result(), QDialog::Accepted);
}

TEST_F(Operator, secondRunStartsWithTheLampsOffAndKeepsThePreviousPerformanceUntilOneIsChosen)
{
    StartTerminal(Terminal(1, true));
    DlMenu& console = OpenConsole();
    Run(Flow::Evenement);
    ASSERT_EQ(Lamps(), (std::array<bool, 3>{true, true, true}));
    m_boxes.Clear();
    Service().WriteData("events.txt", "Zoo;1\n" + EventEntry + "\n");
    Service().WriteData("performances/1.txt", "");

    const QString caption = QStringLiteral("Choix de l'évènement");
    std::array<bool, 3> lampsAtTheList{true, true, true};
    WhenModalWidget([caption](QWidget* widget) { return widget->windowTitle() == caption; },
                    [&](QWidget*) {
                        lampsAtTheList = Lamps();
                        AnswerList(caption, Pick{true, QStringLiteral("Zoo")});
                    },
                    "DlListClick", 10000);
    Run(Flow::Evenement, NotShown, NotShown);

    EXPECT_EQ(lampsAtTheList, (std::array<bool, 3>{false, false, false}));
    EXPECT_TRUE(SameBoxes(m_boxes.Messages(), {NoPerformance})) << Describe(m_boxes.Messages());
    EXPECT_EQ(Lamps(), (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(Control<QLabel>("eventText")->text(), QStringLiteral("Zoo"));
    EXPECT_EQ(Control<QLabel>("performanceText")->text(), QStringLiteral("01/03/2025   20:30"));
    EXPECT_EQ(console.PerformanceId(), "77");
    auto* imprimer = Control<CTransparentBitmapButton>("printButton");
    ASSERT_TRUE(imprimer->isEnabled());
    QTest::mouseClick(imprimer, Qt::LeftButton);
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_TRUE(m_opened[0].toEncoded().contains("idRep=77&")) << m_opened[0].toEncoded().toStdString();
    ExpectFlowEnded();
}

TEST_F(Operator, portChangedWhileTheTerminalIsGreetedIsTriedAgainOnTheNewPort)
{
    StartTerminal(Terminal(1, true, 0, 1));
    TerminalSimOptions second = Terminal(1, false);
    second.checks = {"D4;0"};
    auto other = LinkTerminal(second, "COM8");
    OpenConsole();
    // The list is locked once the port is open, but a change that reaches the console then
    // still stops the greeting, and the flow starts over on the port now selected.
    WaitUntilThen(
        [&] {
            return Status()->text() == Greeting
                   && m_terminal->WaitHeard("<KVZSYN>", 1, std::chrono::milliseconds(0));
        },
        [&] { SelectPort(QStringLiteral("COM8")); });
    Run(Flow::Evenement);

    EXPECT_TRUE(SameBoxes(m_boxes.Messages(), {Success})) << Describe(m_boxes.Messages());
    EXPECT_EQ(Lamps(), (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(Requests(), (std::vector<std::string>{"31", "41 2", "61 D4", "51 77"}));
    EXPECT_TRUE(other->Base().has_value());
    EXPECT_FALSE(m_terminal->Base().has_value());
    EXPECT_EQ(RememberedPort(), "COM8\r\n");
    ExpectFlowEnded();
    EXPECT_TRUE(PortClosed(*other));
    other->Stop();
}

TEST_F(Operator, namesFromTheServiceAreShownAsPlainTextNeverAsMarkup)
{
    Service().WriteData("events.txt", "Concert <b>live</b>;2\n");
    StartTerminal(Terminal(1, false));
    OpenConsole();
    Run(Flow::Evenement, Pick{true, QStringLiteral("Concert <b>live</b>")});

    auto* event = Control<QLabel>("eventText");
    EXPECT_EQ(event->text(), QStringLiteral("Concert <b>live</b>"));
    for (QLabel* label : m_console->findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) {
            continue;
        }
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    }
}

}  // namespace
