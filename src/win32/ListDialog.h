#pragma once

#include "win32/PaintedDialog.h"
#include "win32/PictureButton.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Lets the operator pick one of the lines the flow offers, in their order: a double click
// or Enter on a line, or "&Ok", chooses it; Escape and the close box give up. "&Ok" waits
// for a line.
class ListDialog : private PaintedDialog
{
public:
    ListDialog(std::string caption, std::vector<std::string> lines);

    // The row chosen, or nothing when the operator gave up.
    std::optional<std::size_t> Run(HWND owner);

private:
    void OnInitDialog() override;
    void OnCommand(int controlId, int notification) override;
    void OnOK() override;

    std::string m_caption;
    std::vector<std::string> m_lines;
    PictureButton m_ok;
    std::optional<std::size_t> m_chosen;
};
