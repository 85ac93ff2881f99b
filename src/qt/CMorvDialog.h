#pragma once

#include "res/ResourceIds.h"

#include <QDialog>
#include <QImage>

// The base of every dialog: a fixed-size modal dialog drawn over a background picture
// stretched to its client area. A dialog opens centred on its owner; dialogs stacked on
// one another move as one when the operator drags one of them.
//
// Qt has no WM_INITDIALOG: OnInitDialog runs once, when the dialog is first about to
// show. Enter runs OnOK and Escape or the close box run OnCancel; both end the dialog
// unless a derived dialog decides otherwise.
class CMorvDialog : public QDialog
{
    Q_OBJECT

public:
    CMorvDialog(int templateId, QWidget* parent, int backgroundId = ResourceIds::kBackground);

    int TemplateId() const { return m_templateId; }
    // Client size over picture size, as of the last background paint; 1 before it.
    float ScaleX() const { return m_scaleX; }
    float ScaleY() const { return m_scaleY; }

    void EndDialog(int result) { QDialog::done(result); }

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

protected:
    virtual void OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowBackgroundThroughStatics();
    void CentreOnOwner();

    QImage m_background;
    int m_backgroundWidth = 0;
    int m_backgroundHeight = 0;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    int m_templateId;
    bool m_initialised = false;
    bool m_painted = false;
};
