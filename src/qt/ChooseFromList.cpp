#include "qt/ChooseFromList.h"

#include "settings/CFileStringList.h"

std::string ChooseFromList(QWidget* owner, const CFileStringList& list, const QString& caption,
                           int32_t displayMode)
{
    DlListClick dialog(owner);
    if (displayMode == ModeEvent) {
        dialog.SetEventMode();
    } else if (displayMode == ModePerformance) {
        dialog.SetPerformanceMode();
    }
    dialog.SetEntries(list);
    dialog.SetCaption(caption);
    return dialog.exec() == QDialog::Accepted ? dialog.ChosenEntry() : std::string();
}
