// Renders every dialog template offscreen to PNG files, with the pictures its dialog loads,
// for looking at the product's look without a display:
//   dialog_snapshots OUTPUT_FOLDER
#include "qt/CMorvDialog.h"
#include "qt/CTransparentBitmapButton.h"
#include "qt/DlAnimAttente.h"

#include "ui_dialog102.h"
#include "ui_dialog133.h"
#include "ui_dialog141.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTimer>

#include <cstdio>

namespace {

void Save(QWidget& dialog, const QString& folder, const QString& name)
{
    dialog.show();
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!dialog.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
    dialog.hide();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: dialog_snapshots OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

    CMorvDialog login(102, nullptr);
    Ui::Dialog102 loginUi;
    loginUi.setupUi(&login);
    loginUi.ctl1028->LoadBitmaps(156, 157, 0, 164);
    loginUi.ctl1003->setText(QStringLiteral("Guichet Opéra"));
    loginUi.ctl1004->setText(QStringLiteral("secret"));
    loginUi.ctl1045->setChecked(true);
    login.setWindowTitle(QStringLiteral("Connecté"));
    Save(login, folder, QStringLiteral("102-login-disabled"));
    loginUi.ctl1028->setEnabled(true);
    Save(login, folder, QStringLiteral("102-login"));

    CMorvDialog list(133, nullptr);
    Ui::Dialog133 listUi;
    listUi.setupUi(&list);
    listUi.ctl1->LoadBitmaps(167, 168, 0, 169);
    for (const char* line : {"Abba", "Opéra de quat'sous", "Zoo"}) {
        listUi.ctl1024->addItem(QString::fromUtf8(line));
    }
    list.setWindowTitle(QStringLiteral("Choix de l'évènement"));
    Save(list, folder, QStringLiteral("133-list"));
    listUi.ctl1024->setCurrentRow(1);
    listUi.ctl1->setEnabled(true);
    Save(list, folder, QStringLiteral("133-list-selected"));

    CMorvDialog console(141, nullptr);
    Ui::Dialog141 consoleUi;
    consoleUi.setupUi(&console);
    consoleUi.ctl1028->LoadBitmaps(158, 160, 0, 163);
    consoleUi.ctl1029->LoadBitmaps(204, 205, 0, 206);
    consoleUi.ctl1072->LoadBitmaps(211, 214, 0, 213);
    for (auto* lamp : {consoleUi.ctl1044, consoleUi.ctl1045, consoleUi.ctl1046}) {
        lamp->LoadBitmaps(209, 0, 0, 208);
    }
    for (QLabel* label : {consoleUi.ctl1071, consoleUi.ctl1069, consoleUi.ctl1070}) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    }
    consoleUi.ctl1029->setEnabled(false);
    consoleUi.ctl1064->addItems({QStringLiteral("COM1"), QStringLiteral("COM10")});
    Save(console, folder, QStringLiteral("141-console-start"));
    consoleUi.ctl1067->setText(QStringLiteral("Opéra de quat'sous"));
    consoleUi.ctl1068->setText(QStringLiteral("14/02/2025   20:30"));
    consoleUi.ctl1063->setText(QStringLiteral("Mise à jour du terminal de lecture"));
    consoleUi.ctl1063->show();
    consoleUi.ctl1065->setRange(0, 100);
    consoleUi.ctl1065->setValue(40);
    consoleUi.ctl1065->show();
    consoleUi.ctl1029->setEnabled(true);
    consoleUi.ctl1044->setEnabled(true);
    consoleUi.ctl1045->setEnabled(true);
    Save(console, folder, QStringLiteral("141-console-working"));

    DlAnimAttente busy;
    Save(busy, folder, QStringLiteral("194-busy"));
    return 0;
}
