/*
 * Runs a DlListClick modally over the owner and reports its chosen row only when it ended
 * accepted.
 */
#include "qt/ChooseFromList.h"

#include "qt/DlListClick.h"

std::optional<std::size_t> ChooseFromList(QWidget* owner, const std::vector<std::string>& lines,
                                          const QString& caption)
{
    DlListClick dialog(owner);
    dialog.SetLines(lines);
    dialog.SetCaption(caption);
    return dialog.exec() == QDialog::Accepted ? dialog.ChosenRow() : std::nullopt;
}
