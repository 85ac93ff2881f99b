#pragma once

#include "qt/CMorvDialog.h"

#include <QTimer>

#include <memory>

namespace Ui {
class Dialog194;
}
class CTransparentBitmapButton;

// The busy dialog shown while a web exchange runs on a worker thread. The operator cannot
// close it: only OnExchangeDone, posted by the worker, ends it.
class DlAnimAttente : public CMorvDialog
{
    Q_OBJECT

public:
    explicit DlAnimAttente(QWidget* parent = nullptr);
    ~DlAnimAttente() override;

    // The worker's end-of-work message. It may arrive before the dialog has shown; the
    // dialog then ends as soon as its modal run starts.
    Q_INVOKABLE void OnExchangeDone();

    int Frame() const { return m_frame; }
    bool IsAnimating() const { return m_timer.isActive(); }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void AdvanceFrame();

    std::unique_ptr<Ui::Dialog194> m_ui;
    CTransparentBitmapButton* m_animation;
    int m_frame = 1;
    bool m_mayClose = false;
    QTimer m_timer;
};
