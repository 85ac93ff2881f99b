// The templates were laid out for Arial's metrics at an 8-point dialog font: with the face
// they ask for installed, every text of every template fits its control at 100 % scale.
#include "qt/CMorvDialog.h"

#include "ui_dialog102.h"
#include "ui_dialog133.h"
#include "ui_dialog141.h"
#include "ui_dialog194.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

namespace {

// The texts a static takes while the program runs, beside its template's own.
const QStringList StatusTexts = {QStringLiteral("Connexion au support"),
                                 QStringLiteral("Veuillez connecter le terminal de lecture"),
                                 QStringLiteral("Mise à jour en cours")};

void ExpectTextsFit(CMorvDialog& dialog)
{
    dialog.show();
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        QStringList texts = {label->text()};
        if (label->objectName() == QStringLiteral("statusText")) {
            texts = StatusTexts;
        }
        for (const QString& text : texts) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(text), label->contentsRect().width())
                << dialog.TemplateId() << " " << label->objectName().toStdString() << " \""
                << text.toStdString() << "\"";
        }
        EXPECT_LE(label->fontMetrics().height(), label->height()) << label->objectName().toStdString();
    }
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
        // What the style leaves for the text beside the box.
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), room.width())
            << box->text().toStdString();
    }
}

TEST(Templates, dialogFontIsTheArialMetricFaceTheTemplatesAskFor)
{
    CMorvDialog dialog(0, nullptr);
    EXPECT_EQ(QFontInfo(dialog.font()).family(), QStringLiteral("Liberation Sans"))
        << "install fonts-liberation (scripts/bootstrap)";
    EXPECT_EQ(QFontInfo(dialog.font()).pixelSize(), 11);
}

TEST(Templates, everyTextFitsItsControlAtFullScale)
{
    CMorvDialog login(102, nullptr);
    Ui::Dialog102 loginUi;
    loginUi.setupUi(&login);
    ExpectTextsFit(login);

    CMorvDialog list(133, nullptr);
    Ui::Dialog133 listUi;
    listUi.setupUi(&list);
    ExpectTextsFit(list);

    CMorvDialog console(141, nullptr);
    Ui::Dialog141 consoleUi;
    consoleUi.setupUi(&console);
    // The console shows these three in bold.
    for (QLabel* label : {consoleUi.eventCaption, consoleUi.portCaption, consoleUi.statusCaption}) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    }
    ExpectTextsFit(console);

    CMorvDialog busy(194, nullptr);
    Ui::Dialog194 busyUi;
    busyUi.setupUi(&busy);
    ExpectTextsFit(busy);
}

}  // namespace
