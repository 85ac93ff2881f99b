#include "qt/ChooseFromList.h"
#include "qt/DlListClick.h"
#include "settings/CFileStringList.h"
#include "qt/CTransparentBitmapButton.h"

#include "ModalHelper.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

CFileStringList ListOf(const std::vector<std::string>& entries)
{
    CFileStringList list;
    for (const std::string& entry : entries) {
        list.Append(entry);
    }
    return list;
}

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

// Runs ChooseFromList while `answer` acts on the dialog.
std::string Choose(const CFileStringList& list, int32_t mode, std::function<void(DlListClick*)> answer)
{
    WhenModal<DlListClick>(std::move(answer));
    return ChooseFromList(nullptr, list, QStringLiteral("Choix"), mode);
}

struct DisplayCase
{
    const char* name;
    std::vector<std::string> entries;
    int32_t mode;
    QStringList lines;
    int pickRow;
    std::string chosen;
};

class ListChoiceDisplay : public testing::TestWithParam<DisplayCase>
{ };

TEST_P(ListChoiceDisplay, sortsItsCopyShowsOneLineAnEntryAndReturnsTheWholeEntry)
{
    const DisplayCase& test = GetParam();
    const CFileStringList list = ListOf(test.entries);
    QStringList shown;
    QString caption;
    const std::string chosen = Choose(list, test.mode, [&](DlListClick* dialog) {
        shown = Lines(dialog);
        caption = dialog->windowTitle();
        Rows(dialog)->setCurrentRow(test.pickRow);
        OkButton(dialog)->click();
    });
    EXPECT_EQ(shown, test.lines);
    EXPECT_EQ(caption, QStringLiteral("Choix"));
    EXPECT_EQ(chosen, test.chosen);
    EXPECT_EQ(list.Lines(), test.entries) << "the caller's list is left as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ListChoiceDisplay,
    testing::Values(DisplayCase{"eventsByTextWithTheirLabels",
                                {"Zoo;1", "Op\xE9ra;2", "Abba;3"},
                                ModeEvent,
                                {QStringLiteral("Abba"), QStringLiteral("Opéra"), QStringLiteral("Zoo")},
                                1,
                                "Op\xE9ra;2"},
                    DisplayCase{"performancesEarliestFirstAsDates",
                                {"150320252030;8", "010320251430;7", "010320252030;9\r"},
                                ModePerformance,
                                {QStringLiteral("01/03/2025   14:30"), QStringLiteral("01/03/2025   20:30"),
                                 QStringLiteral("15/03/2025   20:30")},
                                1,
                                "010320252030;9\r"},
                    DisplayCase{"rawEntriesAsTheyStand",
                                {"b;2", "a;1", "sans id"},
                                ModeRaw,
                                {QStringLiteral("a;1"), QStringLiteral("b;2"), QStringLiteral("sans id")},
                                2,
                                "sans id"}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

TEST(ListChoice, okIsDisabledAndDoesNothingUntilALineIsSelected)
{
    const CFileStringList list = ListOf({"Abba;3", "Zoo;1"});
    bool okEnabledAtStart = true;
    bool stillOpenAfterOk = false;
    bool okEnabledAfterSelection = false;
    const std::string chosen = Choose(list, ModeEvent, [&](DlListClick* dialog) {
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
    EXPECT_EQ(chosen, "Zoo;1");
}

// The keys that move in the list select a line and enable OK, whatever the list's length;
// with a single line each of them lands on the line that is already current.
TEST(ListChoice, movingKeysSelectALineAndEnableOk)
{
    const struct
    {
        std::vector<std::string> entries;
        Qt::Key key;
        std::string chosen;
    } cases[] = {
        {{"Zoo;1"}, Qt::Key_Home, "Zoo;1"},
        {{"Zoo;1"}, Qt::Key_End, "Zoo;1"},
        {{"Zoo;1"}, Qt::Key_Down, "Zoo;1"},
        {{"Zoo;1"}, Qt::Key_Up, "Zoo;1"},
        {{"Zoo;1", "Abba;3"}, Qt::Key_Home, "Abba;3"},
        {{"Zoo;1", "Abba;3"}, Qt::Key_End, "Zoo;1"},
    };
    for (const auto& c : cases) {
        bool okEnabled = false;
        const std::string chosen = Choose(ListOf(c.entries), ModeEvent, [&](DlListClick* dialog) {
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
        EXPECT_TRUE(okEnabled) << c.entries.size() << " line(s), key " << c.key;
        EXPECT_EQ(chosen, c.chosen) << c.entries.size() << " line(s), key " << c.key;
    }
}

TEST(ListChoice, doubleClickChoosesTheLineAtOnce)
{
    const CFileStringList list = ListOf({"Zoo;1", "Abba;3"});
    const std::string chosen = Choose(list, ModeEvent, [](DlListClick* dialog) {
        QListWidget* rows = Rows(dialog);
        const QRect line = rows->visualItemRect(rows->item(1));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, line.center());
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, line.center());
    });
    EXPECT_EQ(chosen, "Zoo;1");
}

TEST(ListChoice, escapeGivesUpEvenWithALineSelected)
{
    const CFileStringList list = ListOf({"Zoo;1", "Abba;3"});
    const std::string chosen = Choose(list, ModeEvent, [](DlListClick* dialog) {
        Rows(dialog)->setCurrentRow(0);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(chosen, "");
}

}  // namespace
