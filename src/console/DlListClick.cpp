/*
 * A modal list from which the operator picks one entry. SetEntries copies a CFileStringList's
 * lines. OnInitDialog sorts that copy, by date and time in performance mode, and fills the list
 * box in the same order, so a row number indexes the sorted copy. OK or a double-click stores the
 * selected row's entry in m_chosen and accepts. Cancelling disables the dialog and rejects it,
 * leaving m_chosen untouched.
 */
#include "console/DlListClick.h"

#include "ui/CTransparentBitmapButton.h"
#include "ui/Win1252.h"
#include "web/ResponseLists.h"
#include "ui_dialog133.h"

DlListClick::DlListClick(QWidget* parent)
    : CMorvDialog(TemplateId, parent)
    , m_ui(std::make_unique<Ui::Dialog133>())
{
    m_ui->setupUi(this);
    connect(m_ui->ctl1, &QPushButton::clicked, this, &DlListClick::OnOK);
    connect(m_ui->ctl1024, &QListWidget::itemDoubleClicked, this, &DlListClick::OnOK);
    // Once a line has been selected there is always one: OK never goes back to disabled.
    connect(m_ui->ctl1024, &QListWidget::itemSelectionChanged, this,
            [this] { m_ui->ctl1->setEnabled(true); });
}

DlListClick::~DlListClick() = default;

void DlListClick::SetEntries(const CFileStringList& list)
{
    // Clearing first makes a second call replace the entries instead of adding to them.
    m_entries.Clear();
    for (const std::string& entry : list.Lines()) {
        m_entries.Append(entry);
    }
}

QString DlListClick::DisplayLine(const std::string& entry) const
{
    // Event mode shows only the entry's label, and performance mode shows the label formatted as a
    // date and time. Any other mode shows the raw entry, and every branch converts from
    // Windows-1252.
    switch (m_displayMode) {
    case ModeEvent:
        return FromWin1252(EntryLabel(entry));
    case ModePerformance:
        return FromWin1252(FormatDateTime(EntryLabel(entry)));
    default:
        return FromWin1252(entry);
    }
}

void DlListClick::OnInitDialog()
{
    CMorvDialog::OnInitDialog();
    if (m_displayMode == ModePerformance) {
        m_entries.SetSortMode(CFileStringList::SortByDateTime);
    }
    m_entries.SortEntries();
    // The list box does not sort: its rows stay the indexes of the sorted entries.
    for (const std::string& entry : m_entries.Lines()) {
        m_ui->ctl1024->addItem(DisplayLine(entry));
    }
    setWindowTitle(m_caption);
    m_ui->ctl1->LoadBitmaps(167, 168, 0, 169);
}

void DlListClick::OnOK()
{
    const QModelIndexList selected = m_ui->ctl1024->selectionModel()->selectedRows();
    // With no row selected, OK does nothing and the dialog stays open.
    if (selected.isEmpty()) {
        return;
    }
    m_chosen = m_entries.Get(static_cast<std::size_t>(selected.first().row()));
    EndDialog(Accepted);
}

void DlListClick::OnCancel()
{
    setEnabled(false);
    EndDialog(Rejected);
}
