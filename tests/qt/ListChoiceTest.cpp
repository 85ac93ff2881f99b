#include "qt/ChooseFromList.h"
#include "qt/DlListClick.h"
#include "qt/CTransparentBitmapButton.h"

#include "ModalHelper.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

QListWidget* Rows(DlListClick* dialog)
{
    return dialog->findChild<QListWidget*>(QStringLiteral("entryList"));
}

CTransparentBitmapButton* OkButton(DlListClick* dialog)
{
    return dialog->findChild<CTransparentBitmapButton*>(QStringLiteral("okButton"));
}

QStringList Lines(DlListClick* dialog)
{
    QStringList lines;
    for (int row = 0; row < Rows(dialog)->count(); ++row) {
        lines << Rows(dialog)->item(row)->text();
    }
    return lines;
}

using Row = std::optional<std::size_t>;

// Runs ChooseFromList while `answer` acts on the dialog.
Row Choose(const std::vector<std::string>& lines, std::function<void(DlListClick*)> answer)
{
    WhenModal<DlListClick>(std::move(answer));
    return ChooseFromList(nullptr, lines, QStringLiteral("Choix"));
}

// The flow decides the order and the text (tests/flows' ListChoice); the dialog shows the
// lines as they come, accents and all, and gives back the row picked.
TEST(ListChoiceDialog, showsTheLinesInTheirOrderUnderItsCaptionAndReturnsTheRowPicked)
{
    QStringList shown;
    QString caption;
    const Row chosen = Choose({"Zoo", "Op\xE9ra", "Abba"}, [&](DlListClick* dialog) {
        shown = Lines(dialog);
        caption = dialog->windowTitle();
        Rows(dialog)->setCurrentRow(1);
        OkButton(dialog)->click();
    });
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Zoo"), QStringLiteral("Opéra"), QStringLiteral("Abba")}));
    EXPECT_EQ(caption, QStringLiteral("Choix"));
    EXPECT_EQ(chosen, Row(1));
}

TEST(ListChoiceDialog, okIsDisabledAndDoesNothingUntilALineIsSelected)
{
    bool okEnabledAtStart = true;
    bool stillOpenAfterOk = false;
    bool okEnabledAfterSelection = false;
    const Row chosen = Choose({"Abba", "Zoo"}, [&](DlListClick* dialog) {
        okEnabledAtStart = OkButton(dialog)->isEnabled();
        QTest::keyClick(dialog, Qt::Key_Return);
        stillOpenAfterOk = dialog->isVisible();
        Rows(dialog)->setCurrentRow(1);
        okEnabledAfterSelection = OkButton(dialog)->isEnabled();
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    EXPECT_FALSE(okEnabledAtStart);
    EXPECT_TRUE(stillOpenAfterOk);
    EXPECT_TRUE(okEnabledAfterSelection);
    EXPECT_EQ(chosen, Row(1));
}

// The keys that move in the list select a line and enable OK, whatever the list's length;
// with a single line each of them lands on the line that is already current.
TEST(ListChoiceDialog, movingKeysSelectALineAndEnableOk)
{
    const struct
    {
        std::vector<std::string> lines;
        Qt::Key key;
        Row chosen;
    } cases[] = {
        {{"Zoo"}, Qt::Key_Home, 0}, {{"Zoo"}, Qt::Key_End, 0},          {{"Zoo"}, Qt::Key_Down, 0},
        {{"Zoo"}, Qt::Key_Up, 0},   {{"Abba", "Zoo"}, Qt::Key_Home, 0}, {{"Abba", "Zoo"}, Qt::Key_End, 1},
    };
    for (const auto& c : cases) {
        bool okEnabled = false;
        const Row chosen = Choose(c.lines, [&](DlListClick* dialog) {
            // As the operator finds it: the list has the focus, which made its first line
            // current without selecting it.
            Rows(dialog)->setFocus();
            QCoreApplication::processEvents();
            Rows(dialog)->setCurrentRow(0, QItemSelectionModel::NoUpdate);
            QTest::keyClick(Rows(dialog), c.key);
            okEnabled = OkButton(dialog)->isEnabled();
            OkButton(dialog)->click();
            if (dialog->isVisible()) {
                QTest::keyClick(dialog, Qt::Key_Escape);
            }
        });
        EXPECT_TRUE(okEnabled) << c.lines.size() << " line(s), key " << c.key;
        EXPECT_EQ(chosen, c.chosen) << c.lines.size() << " line(s), key " << c.key;
    }
}

TEST(ListChoiceDialog, doubleClickChoosesTheLineAtOnce)
{
    const Row chosen = Choose({"Abba", "Zoo"}, [](DlListClick* dialog) {
        QListWidget* rows = Rows(dialog);
        const QRect line = rows->visualItemRect(rows->item(1));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, line.center());
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, line.center());
    });
    EXPECT_EQ(chosen, Row(1));
}

TEST(ListChoiceDialog, escapeGivesUpEvenWithALineSelected)
{
    const Row chosen = Choose({"Abba", "Zoo"}, [](DlListClick* dialog) {
        Rows(dialog)->setCurrentRow(0);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(chosen, std::nullopt);
}

}  // namespace
