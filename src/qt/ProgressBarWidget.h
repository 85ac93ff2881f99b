#pragma once

#include "flows/ThrottledProgress.h"

class QProgressBar;

// The console's progress bar widget as ThrottledProgress draws it.
class ProgressBarWidget final : public ProgressBarView
{
public:
    explicit ProgressBarWidget(QProgressBar* bar)
        : m_bar(bar)
    { }

    int Steps() const override;
    void Show(int maximum) override;
    void Move(int position) override;
    void Hide() override;

private:
    QProgressBar* m_bar;
};
