/*
 * Forwards each ProgressBarView call to the QProgressBar unchanged; Steps is the bar's current
 * width in pixels.
 */
#include "qt/ProgressBarWidget.h"

#include <QProgressBar>

int ProgressBarWidget::Steps() const
{
    return m_bar->width();
}

void ProgressBarWidget::Show(int maximum)
{
    m_bar->setRange(0, maximum);
    m_bar->setValue(0);
    m_bar->show();
}

void ProgressBarWidget::Move(int position)
{
    m_bar->setValue(position);
}

void ProgressBarWidget::Hide()
{
    m_bar->hide();
}
