#include "qt/CMorvDialog.h"

#include "qt/Pictures.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

CMorvDialog::CMorvDialog(int templateId, QWidget* parent, int backgroundId)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , m_background(LoadPicture(backgroundId).convertToFormat(QImage::Format_RGB32))
    , m_backgroundWidth(m_background.width())
    , m_backgroundHeight(m_background.height())
    , m_templateId(templateId)
{
    setWindowIcon(ApplicationIcon());
    // The templates are laid out in pixels for an 8-point dialog font at 96 dpi, so the
    // font is fixed in pixels too, in a face about as narrow as the one they were made for.
    QFont dialogFont = font();
    dialogFont.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                            QStringLiteral("DejaVu Sans Condensed")});
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
}

// The statics of the templates (labels, check boxes and radio buttons) show the background
// through; edits and lists keep their own, and picture buttons always draw over what lies
// beneath them.
void CMorvDialog::ShowBackgroundThroughStatics()
{
    for (auto* label : findChildren<QLabel*>()) {
        label->setAutoFillBackground(false);
    }
    for (auto* button : findChildren<QAbstractButton*>()) {
        if (button->isCheckable()) {
            button->setAutoFillBackground(false);
        }
    }
}

void CMorvDialog::OnInitDialog()
{
    ShowBackgroundThroughStatics();
}

void CMorvDialog::OnOK()
{
    EndDialog(Accepted);
}

void CMorvDialog::OnCancel()
{
    EndDialog(Rejected);
}

void CMorvDialog::showEvent(QShowEvent* event)
{
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    m_painted = false;
    const bool place = !event->spontaneous() && !testAttribute(Qt::WA_Moved) && parentWidget() != nullptr;
    if (place) {
        CentreOnOwner();
    }
    QDialog::showEvent(event);
    if (place) {
        // Not a position the dialog asked for: the next showing centres it again.
        setAttribute(Qt::WA_Moved, false);
    }
}

// Qt's own placement allows for a frame of 10 by 40 pixels it guesses where there is none
// (no window manager): each dialog would open that far up and left of its owner and drag
// the stack along, until the stack sat in the screen's corner.
void CMorvDialog::CentreOnOwner()
{
    // Client rectangles: a window not yet shown has no frame to count, and a position with
    // its frame would put the client where the owner's frame is, a border and a caption off.
    QRect placed(QPoint(0, 0), size());
    placed.moveCenter(parentWidget()->window()->geometry().center());
    setGeometry(placed);
}

void CMorvDialog::paintEvent(QPaintEvent*)
{
    m_painted = true;
    if (m_background.isNull()) {
        return;
    }
    const QRect client = rect();
    // A plain stretch, as a device-context stretch copies: nearest pixels, no smoothing.
    QPainter painter(this);
    painter.drawImage(client, m_background);
    m_scaleX = static_cast<float>(client.width() + 1) / static_cast<float>(m_backgroundWidth);
    m_scaleY = static_cast<float>(client.height() + 1) / static_cast<float>(m_backgroundHeight);
}

void CMorvDialog::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // Moves before the first paint are the dialog's placement, by us or by the window
    // manager (which may shift it by its border): only the operator's drags move the stack.
    if (!isWindow() || !isVisible() || !m_painted) {
        return;
    }
    for (QWidget* owner = parentWidget(); owner != nullptr; owner = owner->parentWidget()) {
        QWidget* window = owner->window();
        if (window->pos() != pos()) {
            window->move(pos());
        }
        owner = window;
    }
}

void CMorvDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOK();
        return;
    case Qt::Key_Escape:
        OnCancel();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
