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

// Shows the dialog and lets pending events run so its layout and pictures settle. It then grabs it
// to NAME.png in the folder and hides it again. A failed write is only reported, and the run goes
// on.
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
    // Falls back to the offscreen platform only when none is set, before QApplication reads the
    // variable, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // Checked after QApplication is built, because QApplication removes the Qt options it
    // recognises from argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: dialog_snapshots OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // mkpath creates any missing parent folders and also succeeds if the folder already exists.
    QDir().mkpath(folder);

    CMorvDialog login(ResourceIds::Login::kTemplate, nullptr);
    Ui::Dialog102 loginUi;
    loginUi.setupUi(&login);
    loginUi.validerButton->LoadBitmaps(ResourceIds::Login::kValiderButtonPictures);
    loginUi.loginEdit->setText(QStringLiteral("Guichet Opéra"));
    loginUi.passwordEdit->setText(QStringLiteral("secret"));
    loginUi.keepPassword->setChecked(true);
    login.setWindowTitle(QStringLiteral("Connecté"));
    // Saved once with the Valider button as the template leaves it, named as disabled, then again
    // after enabling it.
    Save(login, folder, QStringLiteral("102-login-disabled"));
    loginUi.validerButton->setEnabled(true);
    Save(login, folder, QStringLiteral("102-login"));

    CMorvDialog list(ResourceIds::List::kTemplate, nullptr);
    Ui::Dialog133 listUi;
    listUi.setupUi(&list);
    listUi.okButton->LoadBitmaps(ResourceIds::List::kOkButtonPictures);
    for (const char* line : {"Abba", "Opéra de quat'sous", "Zoo"}) {
        listUi.entryList->addItem(QString::fromUtf8(line));
    }
    list.setWindowTitle(QStringLiteral("Choix de l'évènement"));
    Save(list, folder, QStringLiteral("133-list"));
    // Row 1 is the middle line, the accented one.
    listUi.entryList->setCurrentRow(1);
    listUi.okButton->setEnabled(true);
    Save(list, folder, QStringLiteral("133-list-selected"));

    CMorvDialog console(ResourceIds::Console::kTemplate, nullptr);
    Ui::Dialog141 consoleUi;
    consoleUi.setupUi(&console);
    consoleUi.eventButton->LoadBitmaps(ResourceIds::Console::kEventButtonPictures);
    consoleUi.printButton->LoadBitmaps(ResourceIds::Console::kPrintButtonPictures);
    consoleUi.drainButton->LoadBitmaps(ResourceIds::Console::kDrainButtonPictures);
    consoleUi.lampConnected->LoadBitmaps(ResourceIds::Console::kLampConnectedPictures);
    consoleUi.lampServiceUpdated->LoadBitmaps(ResourceIds::Console::kLampServiceUpdatedPictures);
    consoleUi.lampTerminalUpdated->LoadBitmaps(ResourceIds::Console::kLampTerminalUpdatedPictures);
    // The three captions are made bold by hand, the weight the console test expects of the live
    // dialog.
    for (QLabel* label : {consoleUi.eventCaption, consoleUi.portCaption, consoleUi.statusCaption}) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    }
    consoleUi.printButton->setEnabled(false);
    consoleUi.portList->addItems({QStringLiteral("COM1"), QStringLiteral("COM10")});
    // First the console as it opens, with print disabled and two ports listed.
    Save(console, folder, QStringLiteral("141-console-start"));
    consoleUi.eventText->setText(QStringLiteral("Opéra de quat'sous"));
    consoleUi.performanceText->setText(QStringLiteral("14/02/2025   20:30"));
    consoleUi.statusText->setText(QStringLiteral("Mise à jour du terminal de lecture"));
    consoleUi.statusText->show();
    // A range of 0 to 100 with value 40 draws the bar two-fifths full.
    consoleUi.progressBar->setRange(0, 100);
    consoleUi.progressBar->setValue(40);
    consoleUi.progressBar->show();
    consoleUi.printButton->setEnabled(true);
    consoleUi.lampConnected->setEnabled(true);
    consoleUi.lampServiceUpdated->setEnabled(true);
    Save(console, folder, QStringLiteral("141-console-working"));

    // The busy dialog needs no setupUi call here; it is shown and grabbed like the others, with no
    // work running.
    DlAnimAttente busy;
    Save(busy, folder, QStringLiteral("194-busy"));
    return 0;
}
