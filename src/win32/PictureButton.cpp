/*
 * Draws an owner-drawn button as a picture keyed over its dialog's own painted background. Load
 * swaps the three state pictures, and Attach binds the button to the dialog and its control
 * window. Each Draw paints the background under the button, composes the chosen picture over a
 * second copy of that background off screen, then stretches the result by the dialog's scale. Draw
 * does nothing before Attach.
 */
#include "win32/PictureButton.h"

#include "win32/PaintedDialog.h"

#include <cmath>

namespace {

HBITMAP LoadPicture(int id)
{
    // Id 0 means no picture, so no resource is looked up and the state stays empty.
    if (id == 0) {
        return nullptr;
    }
    return static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

void Release(HBITMAP& bitmap)
{
    // The handle is nulled, so the destructor after a Load never deletes a picture twice.
    if (bitmap) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
}

}  // namespace

PictureButton::PictureButton(int controlId)
    : m_controlId(controlId)
{ }

PictureButton::~PictureButton()
{
    for (HBITMAP* bitmap : {&m_normal, &m_selected, &m_disabled}) {
        Release(*bitmap);
    }
}

void PictureButton::Load(const ResourceIds::ButtonPictures& pictures)
{
    // The old pictures go before the new ones load; a failed load leaves that state null, and
    // PictureFor then falls back to the normal picture.
    for (HBITMAP* bitmap : {&m_normal, &m_selected, &m_disabled}) {
        Release(*bitmap);
    }
    m_normalId = pictures.normal;
    m_normal = LoadPicture(pictures.normal);
    m_selected = LoadPicture(pictures.pressed);
    m_disabled = LoadPicture(pictures.disabled);
    // Only a button bound to a live window is repainted; FALSE leaves the area unerased because
    // Draw paints its own background.
    if (m_window && IsWindow(m_window)) {
        InvalidateRect(m_window, nullptr, FALSE);
    }
}

void PictureButton::Attach(PaintedDialog& dialog)
{
    m_dialog = &dialog;
    m_window = GetDlgItem(dialog.Window(), m_controlId);
}

HBITMAP PictureButton::PictureFor(UINT state) const
{
    // Pressed wins over disabled, and either falls back to the normal picture, which may itself be
    // null.
    if ((state & ODS_SELECTED) && m_selected) {
        return m_selected;
    }
    if ((state & ODS_DISABLED) && m_disabled) {
        return m_disabled;
    }
    return m_normal;
}

void PictureButton::Draw(const DRAWITEMSTRUCT& item)
{
    if (!m_dialog) {
        return;
    }
    // What lies under the button is drawn from the dialog's own background, never read
    // from the screen, where the dialog may not have painted yet.
    POINT origin{item.rcItem.left, item.rcItem.top};
    MapWindowPoints(item.hwndItem, m_dialog->Window(), &origin, 1);
    m_dialog->PaintBackground(item.hDC, origin);

    HBITMAP picture = PictureFor(item.itemState);
    if (!picture) {
        return;
    }
    BITMAP info{};
    GetObjectA(picture, sizeof info, &info);
    const int w = info.bmWidth;
    const int h = info.bmHeight;

    HDC source = CreateCompatibleDC(item.hDC);
    HGDIOBJ sourcePrevious = SelectObject(source, picture);
    HDC result = CreateCompatibleDC(item.hDC);
    HBITMAP composed = CreateCompatibleBitmap(item.hDC, w, h);
    HGDIOBJ resultPrevious = SelectObject(result, composed);

    // The off-screen copy has the picture's unscaled size; the same origin makes its background
    // line up with what surrounds the button.
    m_dialog->PaintBackground(result, origin);
    COLORREF key = GetPixel(source, 0, 0);
    // A black key is replaced by the source DC's background colour, white for a new DC, so white
    // shows through instead.
    if (key == RGB(0, 0, 0)) {
        key = GetBkColor(source);
    }
    TransparentBlt(result, 0, 0, w, h, source, 0, 0, w, h, key);

    // The picture grows and shrinks with the background, rounded up.
    const auto [dialogScaleX, dialogScaleY] = m_dialog->Scale();
    const float scaleX = dialogScaleX > 0.0F ? dialogScaleX : 1.0F;
    const float scaleY = dialogScaleY > 0.0F ? dialogScaleY : 1.0F;
    SetStretchBltMode(item.hDC, COLORONCOLOR);
    // Example: a 41 by 20 picture at scale 1.5 is drawn 62 by 30, because 61.5 rounds up.
    StretchBlt(item.hDC, 0, 0, static_cast<int>(std::ceil(static_cast<float>(w) * scaleX)),
               static_cast<int>(std::ceil(static_cast<float>(h) * scaleY)), result, 0, 0, w, h, SRCCOPY);

    // Each DC gets its first bitmap back before it is deleted.
    SelectObject(result, resultPrevious);
    DeleteObject(composed);
    DeleteDC(result);
    SelectObject(source, sourcePrevious);
    DeleteDC(source);
}
