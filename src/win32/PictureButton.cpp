#include "win32/PictureButton.h"

#include "win32/PaintedDialog.h"

#include <cmath>

namespace {

HBITMAP LoadPicture(int id)
{
    if (id == 0) {
        return nullptr;
    }
    return static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

void Release(HBITMAP& bitmap)
{
    if (bitmap) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
}

}  // namespace

PictureButton::PictureButton(int controlId)
    : controlId_(controlId)
{ }

PictureButton::~PictureButton()
{
    for (HBITMAP* bitmap : {&normal_, &selected_, &disabled_}) {
        Release(*bitmap);
    }
}

void PictureButton::Load(int normal, int selected, int disabled)
{
    for (HBITMAP* bitmap : {&normal_, &selected_, &disabled_}) {
        Release(*bitmap);
    }
    normalId_ = normal;
    normal_ = LoadPicture(normal);
    selected_ = LoadPicture(selected);
    disabled_ = LoadPicture(disabled);
    if (window_ && IsWindow(window_)) {
        InvalidateRect(window_, nullptr, FALSE);
    }
}

void PictureButton::Attach(PaintedDialog& dialog)
{
    dialog_ = &dialog;
    window_ = GetDlgItem(dialog.Window(), controlId_);
}

HBITMAP PictureButton::PictureFor(UINT state) const
{
    if ((state & ODS_SELECTED) && selected_) {
        return selected_;
    }
    if ((state & ODS_DISABLED) && disabled_) {
        return disabled_;
    }
    return normal_;
}

void PictureButton::Draw(const DRAWITEMSTRUCT& item)
{
    if (!dialog_) {
        return;
    }
    // What lies under the button is drawn from the dialog's own background, never read
    // from the screen, where the dialog may not have painted yet.
    POINT origin{item.rcItem.left, item.rcItem.top};
    MapWindowPoints(item.hwndItem, dialog_->Window(), &origin, 1);
    dialog_->PaintBackground(item.hDC, origin);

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

    dialog_->PaintBackground(result, origin);
    COLORREF key = GetPixel(source, 0, 0);
    if (key == RGB(0, 0, 0)) {
        key = GetBkColor(source);
    }
    TransparentBlt(result, 0, 0, w, h, source, 0, 0, w, h, key);

    // The picture grows and shrinks with the background, rounded up.
    const auto [dialogScaleX, dialogScaleY] = dialog_->Scale();
    const float scaleX = dialogScaleX > 0.0F ? dialogScaleX : 1.0F;
    const float scaleY = dialogScaleY > 0.0F ? dialogScaleY : 1.0F;
    SetStretchBltMode(item.hDC, COLORONCOLOR);
    StretchBlt(item.hDC, 0, 0, static_cast<int>(std::ceil(static_cast<float>(w) * scaleX)),
               static_cast<int>(std::ceil(static_cast<float>(h) * scaleY)), result, 0, 0, w, h, SRCCOPY);

    SelectObject(result, resultPrevious);
    DeleteObject(composed);
    DeleteDC(result);
    SelectObject(source, sourcePrevious);
    DeleteDC(source);
}
