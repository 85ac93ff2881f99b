#pragma once

#include "res/ResourceIds.h"

#include <QImage>
#include <QPushButton>

// A push button drawn as a picture chosen by its state. Pixels of the picture's key colour
// (the colour at the key pixel) let whatever lies beneath show through. The picture is
// drawn at the scale of the dialog's background, rounded up.
class CTransparentBitmapButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CTransparentBitmapButton(QWidget* parent = nullptr, int keyX = 0, int keyY = 0);

    // Picture ids of the normal, selected, focused and disabled states; 0 for none. Each
    // call replaces all four.
    void LoadBitmaps(int normal, int selected = 0, int focused = 0, int disabled = 0);
    // A button's faces as the ids header names them; it has no focused face.
    void LoadBitmaps(const ResourceIds::ButtonPictures& pictures);
    // The same with pictures at hand; a null image is an absent picture.
    void SetBitmaps(const QImage& normal, const QImage& selected = {}, const QImage& focused = {},
                    const QImage& disabled = {});

    // The picture the button shows in its current state, before keying; null with none.
    QImage CurrentPicture() const;
    // Where the picture is drawn: its size times the owner's scale factors, rounded up.
    QSize DrawnSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    enum Slot
    {
        Normal,
        Selected,
        Focused,
        Disabled,
        SlotCount
    };

    Slot CurrentSlot() const;
    void FollowOwnerScale();

    int m_keyX;
    int m_keyY;
    // The owner's factors as of the last paint; negative until then.
    float m_scaleX = -1.0f;
    float m_scaleY = -1.0f;
    QImage m_pictures[SlotCount];
    QImage m_keyed[SlotCount];
};
