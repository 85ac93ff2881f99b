#include "qt/CTransparentBitmapButton.h"

#include "qt/CMorvDialog.h"
#include "qt/Pictures.h"

#include <QPainter>

#include <cmath>

CTransparentBitmapButton::CTransparentBitmapButton(QWidget* parent, int keyX, int keyY)
    : QPushButton(parent)
    , m_keyX(keyX)
    , m_keyY(keyY)
{
    setFlat(true);
    // A picture button is never a dialog's default: Enter belongs to the dialog's own OK,
    // which the login ignores and the console ends on, whatever control has the focus.
    setAutoDefault(false);
    setDefault(false);
}

void CTransparentBitmapButton::LoadBitmaps(int normal, int selected, int focused, int disabled)
{
    const auto load = [](int id) { return id != 0 ? LoadPicture(id) : QImage(); };
    SetBitmaps(load(normal), load(selected), load(focused), load(disabled));
}

void CTransparentBitmapButton::LoadBitmaps(const ResourceIds::ButtonPictures& pictures)
{
    LoadBitmaps(pictures.normal, pictures.pressed, 0, pictures.disabled);
}

void CTransparentBitmapButton::SetBitmaps(const QImage& normal, const QImage& selected, const QImage& focused,
                                          const QImage& disabled)
{
    const QImage* pictures[SlotCount] = {&normal, &selected, &focused, &disabled};
    for (int slot = 0; slot < SlotCount; ++slot) {
        m_pictures[slot] = *pictures[slot];
        m_keyed[slot] = MakeKeyedImage(m_pictures[slot], QPoint(m_keyX, m_keyY));
    }
    update();
}

CTransparentBitmapButton::Slot CTransparentBitmapButton::CurrentSlot() const
{
    if (isDown() && !m_pictures[Selected].isNull()) {
        return Selected;
    }
    if (hasFocus() && !m_pictures[Focused].isNull()) {
        return Focused;
    }
    if (!isEnabled() && !m_pictures[Disabled].isNull()) {
        return Disabled;
    }
    return Normal;
}

QImage CTransparentBitmapButton::CurrentPicture() const
{
    return m_pictures[CurrentSlot()];
}

void CTransparentBitmapButton::FollowOwnerScale()
{
    const auto* owner = qobject_cast<const CMorvDialog*>(parentWidget());
    m_scaleX = owner != nullptr ? owner->ScaleX() : 1.0f;
    m_scaleY = owner != nullptr ? owner->ScaleY() : 1.0f;
}

QSize CTransparentBitmapButton::DrawnSize() const
{
    const QImage& picture = m_pictures[CurrentSlot()];
    const float scaleX = m_scaleX > 0 ? m_scaleX : 1.0f;
    const float scaleY = m_scaleY > 0 ? m_scaleY : 1.0f;
    return QSize(static_cast<int>(std::ceil(picture.width() * scaleX)),
                 static_cast<int>(std::ceil(picture.height() * scaleY)));
}

void CTransparentBitmapButton::paintEvent(QPaintEvent* event)
{
    if (m_pictures[Normal].isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    // The parent has already painted the background and any lower sibling here, so the
    // keyed picture composites over exactly what lies beneath the button.
    FollowOwnerScale();
    QPainter painter(this);
    painter.drawImage(QRect(QPoint(0, 0), DrawnSize()), m_keyed[CurrentSlot()]);
}
