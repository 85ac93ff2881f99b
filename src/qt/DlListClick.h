#pragma once

#include "flows/DisplayMode.h"
#include "settings/CFileStringList.h"
#include "qt/CMorvDialog.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>

namespace Ui {
class Dialog133;
}

// The list-choice dialog: a sorted copy of a list, one readable line per entry. OK is
// enabled by the first selection, by the mouse or by the keys that move in the list;
// OK or a double-click chooses the selected entry, Escape or the close box gives up.
class DlListClick : public CMorvDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 133;

    explicit DlListClick(QWidget* parent = nullptr);
    ~DlListClick() override;

    void SetEventMode() { m_displayMode = ModeEvent; }
    void SetPerformanceMode() { m_displayMode = ModePerformance; }
    void SetEntries(const CFileStringList& list);
    void SetCaption(const QString& caption) { m_caption = caption; }

    // The whole entry chosen, as the service sent it; empty until the dialog ends with OK.
    const std::string& ChosenEntry() const { return m_chosen; }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::Dialog133> m_ui;
    CFileStringList m_entries;
    DisplayMode m_displayMode = ModeRaw;
    QString m_caption;
    std::string m_chosen;
};
