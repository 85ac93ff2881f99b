#include "win32/ListDialog.h"

#include "flows/ListDisplayLine.h"
#include "win32/ResourceIds.h"
#include "win32/WindowText.h"

#include <utility>

ListDialog::ListDialog(std::string caption, const CFileStringList& entries, DisplayMode mode)
    : PaintedDialog(ResourceIds::kListTemplate)
    , caption_(std::move(caption))
    , mode_(mode)
    , ok_(IDOK)
{
    for (const std::string& entry : entries.Lines()) {
        entries_.Append(entry);
    }
    Adopt(ok_);
}

std::string ListDialog::Run(HWND owner)
{
    return RunModal(owner) == IDOK ? chosen_ : std::string();
}

void ListDialog::OnInitDialog()
{
    if (mode_ == ModePerformance) {
        entries_.SetSortMode(CFileStringList::SortByDateTime);
    }
    entries_.SortEntries();
    // The list box does not sort: its rows stay the indexes of the sorted entries.
    HWND rows = GetDlgItem(Window(), ResourceIds::kListBox);
    for (const std::string& entry : entries_.Lines()) {
        const std::wstring line = FromWin1252(ListDisplayLine(entry, mode_));
        SendMessageW(rows, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    SetWindowText1252(Window(), caption_);
    ok_.Load(167, 168, 169);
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
    chosen_ = entries_.Get(static_cast<std::size_t>(row));
    End(IDOK);
}
