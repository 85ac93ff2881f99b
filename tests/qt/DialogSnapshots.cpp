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
    loginUi.validerButton->LoadBitmaps(156, 157, 0, 164);
    loginUi.loginEdit->setText(QStringLiteral("Guichet Opéra"));
    loginUi.passwordEdit->setText(QStringLiteral("secret"));
    loginUi.keepPassword->setChecked(true);
    login.setWindowTitle(QStringLiteral("Connecté"));
    Save(login, folder, QStringLiteral("102-login-disabled"));
    loginUi.validerButton->setEnabled(true);
    Save(login, folder, QStringLiteral("102-login"));

    CMorvDialog list(133, nullptr);
    Ui::Dialog133 listUi;
    listUi.setupUi(&list);
    listUi.okButton->LoadBitmaps(167, 168, 0, 169);
    for (const char* line : {"Abba", "Opéra de quat'sous", "Zoo"}) {
        listUi.entryList->addItem(QString::fromUtf8(line));
    }
    list.setWindowTitle(QStringLiteral("Choix de l'évènement"));
    Save(list, folder, QStringLiteral("133-list"));
    listUi.entryList->setCurrentRow(1);
    listUi.okButton->setEnabled(true);
    Save(list, folder, QStringLiteral("133-list-selected"));

    CMorvDialog console(141, nullptr);
    Ui::Dialog141 consoleUi;
    consoleUi.setupUi(&console);
    consoleUi.eventButton->LoadBitmaps(158, 160, 0, 163);
    consoleUi.printButton->LoadBitmaps(204, 205, 0, 206);
    consoleUi.drainButton->LoadBitmaps(211, 214, 0, 213);
    for (auto* lamp :
         {consoleUi.lampConnected, consoleUi.lampServiceUpdated, consoleUi.lampTerminalUpdated}) {
        lamp->LoadBitmaps(209, 0, 0, 208);
    }
    for (QLabel* label : {consoleUi.eventCaption, consoleUi.portCaption, consoleUi.statusCaption}) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    }
    consoleUi.printButton->setEnabled(false);
    consoleUi.portList->addItems({QStringLiteral("COM1"), QStringLiteral("COM10")});
    Save(console, folder, QStringLiteral("141-console-start"));
    consoleUi.eventText->setText(QStringLiteral("Opéra de quat'sous"));
    consoleUi.performanceText->setText(QStringLiteral("14/02/2025   20:30"));
    consoleUi.statusText->setText(QStringLiteral("Mise à jour du terminal de lecture"));
    consoleUi.statusText->show();
    consoleUi.progressBar->setRange(0, 100);
    consoleUi.progressBar->setValue(40);
    consoleUi.progressBar->show();
    consoleUi.printButton->setEnabled(true);
    consoleUi.lampConnected->setEnabled(true);
    consoleUi.lampServiceUpdated->setEnabled(true);
    Save(console, folder, QStringLiteral("141-console-working"));

    DlAnimAttente busy;
    Save(busy, folder, QStringLiteral("194-busy"));
    return 0;
}
