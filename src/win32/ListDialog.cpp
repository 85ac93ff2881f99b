/*
 * Fills the list with the given lines, converted to UTF-16, and records the selected row when the
 * operator confirms. m_chosen is set only in OnOK, and Run hands it back only when the dialog
 * ended with IDOK. Escape and the close box go through the base OnCancel and so give nothing.
 */
#include "win32/ListDialog.h"

#include "res/ResourceIds.h"
#include "win32/WindowText.h"

#include <utility>

ListDialog::ListDialog(std::string caption, std::vector<std::string> lines)
    : PaintedDialog(ResourceIds::List::kTemplate)
    , m_caption(std::move(caption))
    , m_lines(std::move(lines))
    , m_ok(IDOK)
{
    Adopt(m_ok);
}

std::optional<std::size_t> ListDialog::Run(HWND owner)
{
    return RunModal(owner) == IDOK ? m_chosen : std::nullopt;
}

void ListDialog::OnInitDialog()
{
    // The list box does not sort: its rows stay the flow's rows.
    HWND rows = GetDlgItem(Window(), ResourceIds::List::kEntryList);
    for (const std::string& line : m_lines) {
        const std::wstring shown = FromWin1252(line);
        SendMessageW(rows, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
    SetWindowText1252(Window(), m_caption);
    m_ok.Load(ResourceIds::List::kOkButtonPictures);
}

void ListDialog::OnCommand(int controlId, int notification)
{
    if (controlId == ResourceIds::List::kEntryList) {
        if (notification == LBN_SELCHANGE) {
            // A selection makes "&Ok" usable.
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
    const LRESULT row = SendDlgItemMessageA(Window(), ResourceIds::List::kEntryList, LB_GETCURSEL, 0, 0);
    // Enter or "&Ok" with no row selected leaves the dialog open.
    if (row == LB_ERR) {
        return;
    }
    m_chosen = static_cast<std::size_t>(row);
    End(IDOK);
}
