#include "qt/DlListClick.h"

#include "qt/CTransparentBitmapButton.h"
#include "qt/Win1252.h"
#include "ui_dialog133.h"

#include <QKeyEvent>

#include <algorithm>

DlListClick::DlListClick(QWidget* parent)
    : CMorvDialog(ResourceIds::List::kTemplate, parent)
    , m_ui(std::make_unique<Ui::Dialog133>())
{
    m_ui->setupUi(this);
    connect(m_ui->okButton, &QPushButton::clicked, this, &DlListClick::OnOK);
    connect(m_ui->entryList, &QListWidget::itemDoubleClicked, this, &DlListClick::OnOK);
    // Once a line has been selected there is always one: OK never goes back to disabled.
    connect(m_ui->entryList, &QListWidget::itemSelectionChanged, this,
            [this] { m_ui->okButton->setEnabled(true); });
    m_ui->entryList->installEventFilter(this);
}

DlListClick::~DlListClick() = default;

void DlListClick::OnInitDialog()
{
    CMorvDialog::OnInitDialog();
    // The list box does not sort: its rows stay the flow's rows.
    for (const std::string& line : m_lines) {
        m_ui->entryList->addItem(FromWin1252(line));
    }
    setWindowTitle(m_caption);
    m_ui->okButton->LoadBitmaps(ResourceIds::List::kOkButtonPictures);
}

void DlListClick::OnOK()
{
    const QModelIndexList selected = m_ui->entryList->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        return;
    }
    m_chosen = static_cast<std::size_t>(selected.first().row());
    EndDialog(Accepted);
}

// A key that moves in the list selects the line it lands on. The list box does so only when
// the line changes, so a move onto the line already current (the only line of a list of
// one, Home on the first) would leave OK disabled.
bool DlListClick::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_ui->entryList || event->type() != QEvent::KeyPress) {
        return CMorvDialog::eventFilter(watched, event);
    }
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        break;
    default:
        return false;
    }
    QListWidget* rows = m_ui->entryList;
    static_cast<QObject*>(rows)->event(event);
    if (rows->count() > 0 && rows->selectedItems().isEmpty()) {
        rows->setCurrentRow(std::max(rows->currentRow(), 0), QItemSelectionModel::ClearAndSelect);
    }
    return true;
}

void DlListClick::OnCancel()
{
    setEnabled(false);
    EndDialog(Rejected);
}
