#include "win32/ListDialog.h"

#include "flows/ListDisplayLine.h"
#include "win32/ResourceIds.h"
#include "win32/WindowText.h"

#include <utility>

ListDialog::ListDialog(std::string caption, const CFileStringList& entries, DisplayMode mode)
    : PaintedDialog(ResourceIds::kListTemplate)
    , m_caption(std::move(caption))
    , m_mode(mode)
    , m_ok(IDOK)
{
    for (const std::string& entry : entries.Lines()) {
        m_entries.Append(entry);
    }
    Adopt(m_ok);
}

std::string ListDialog::Run(HWND owner)
{
    return RunModal(owner) == IDOK ? m_chosen : std::string();
}

void ListDialog::OnInitDialog()
{
    if (m_mode == ModePerformance) {
        m_entries.SetSortMode(CFileStringList::SortByDateTime);
    }
    m_entries.SortEntries();
    // The list box does not sort: its rows stay the indexes of the sorted entries.
    HWND rows = GetDlgItem(Window(), ResourceIds::kListBox);
    for (const std::string& entry : m_entries.Lines()) {
        const std::wstring line = FromWin1252(ListDisplayLine(entry, m_mode));
        SendMessageW(rows, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    SetWindowText1252(Window(), m_caption);
    m_ok.Load(167, 168, 169);
}

void ListDialog::OnCommand(int controlId, int notification)
{
    if (controlId == ResourceIds::kListBox) {
        if (notification == LBN_SELCHANGE) {
            EnableWindow(GetDlgItem(Window(), IDOK), TRUE);
        } else if (notification == LBN_DBLCLK) {
            OnOK();
        }
        return;
    }
    PaintedDialog::OnCommand(controlId, notification);
}

void ListDialog::OnOK()
{
    const LRESULT row = SendDlgItemMessageA(Window(), ResourceIds::kListBox, LB_GETCURSEL, 0, 0);
    if (row == LB_ERR) {
        return;
    }
    m_chosen = m_entries.Get(static_cast<std::size_t>(row));
    End(IDOK);
}
