#pragma once

#include "flows/DisplayMode.h"
#include "settings/CFileStringList.h"
#include "win32/PaintedDialog.h"
#include "win32/PictureButton.h"

#include <string>

// Lets the operator pick one entry of a sorted copy of a list: a double click or Enter on
// a line, or "&Ok", chooses it; Escape and the close box give up. "&Ok" waits for a line.
class ListDialog : private PaintedDialog
{
public:
    ListDialog(std::string caption, const CFileStringList& entries, DisplayMode mode);

    // The whole entry ("label;id", byte for byte), or empty when the operator gave up.
    std::string Run(HWND owner);

private:
    void OnInitDialog() override;
    void OnCommand(int controlId, int notification) override;
    void OnOK() override;

    std::string m_caption;
    CFileStringList m_entries;
    DisplayMode m_mode;
    PictureButton m_ok;
    std::string m_chosen;
};
