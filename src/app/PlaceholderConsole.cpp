/*
 * Shows the console's template and button pictures with no handlers behind the buttons, and
 * supplies a RunConsole that runs it modally and ignores the session. The template is built in the
 * constructor, and the pictures load in OnInitDialog.
 */
#include "app/PlaceholderConsole.h"

#include "app/ConsoleRunner.h"
#include "ui/CTransparentBitmapButton.h"
#include "ui_dialog141.h"

PlaceholderConsole::PlaceholderConsole(QWidget* parent)
    : CMorvDialog(TemplateId, parent)
    , m_ui(std::make_unique<Ui::Dialog141>())
{
    m_ui->setupUi(this);
}

PlaceholderConsole::~PlaceholderConsole() = default;

void PlaceholderConsole::OnInitDialog()
{
    CMorvDialog::OnInitDialog();
    m_ui->ctl1028->LoadBitmaps(158, 160, 0, 163);
    m_ui->ctl1029->LoadBitmaps(204, 205, 0, 206);
    m_ui->ctl1072->LoadBitmaps(211, 214, 0, 213);
    for (CTransparentBitmapButton* lamp : {m_ui->ctl1044, m_ui->ctl1045, m_ui->ctl1046}) {
        lamp->LoadBitmaps(209, 0, 0, 208);
    }
    // Imprimer stays disabled because no performance is ever chosen here.
    m_ui->ctl1029->setEnabled(false);
}

int RunConsole(QWidget* owner, const ConsoleSession&)
{
    PlaceholderConsole console(owner);
    return console.exec();
}
