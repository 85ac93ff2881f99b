#pragma once

#include "qt/CMorvDialog.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class Dialog133;
}

// The list-choice dialog: the lines the flow offers, in their order. OK is enabled by the
// first selection, by the mouse or by the keys that move in the list; OK or a double-click
// chooses the selected line, Escape or the close box gives up.
class DlListClick : public CMorvDialog
{
    Q_OBJECT

public:
    explicit DlListClick(QWidget* parent = nullptr);
    ~DlListClick() override;

    void SetLines(const std::vector<std::string>& lines) { m_lines = lines; }
    void SetCaption(const QString& caption) { m_caption = caption; }

    // The row chosen; nothing until the dialog ends with OK.
    std::optional<std::size_t> ChosenRow() const { return m_chosen; }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::Dialog133> m_ui;
    std::vector<std::string> m_lines;
    QString m_caption;
    std::optional<std::size_t> m_chosen;
};
