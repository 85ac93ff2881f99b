#pragma once

#include "ui/CMorvDialog.h"

#include <memory>

namespace Ui {
class Dialog141;
}

// Stands in for the console until it is written: the console's template and pictures, and
// nothing behind its buttons. Closing it ends the program, as the console's closing will.
class PlaceholderConsole : public CMorvDialog
{
    Q_OBJECT

public:
    static constexpr int TemplateId = 141;

    explicit PlaceholderConsole(QWidget* parent);
    ~PlaceholderConsole() override;

protected:
    void OnInitDialog() override;

private:
    std::unique_ptr<Ui::Dialog141> m_ui;
};
