#pragma once

#include "win32/PaintedDialog.h"

#include <windows.h>

// An owner-drawn button shown as a picture whose key colour, the colour of its top-left
// pixel, lets the dialog's background show through. A black key cannot be told from the
// mask's own black, so with a black key it is white that shows through. The picture grows
// with the dialog's background.
class PictureButton : public DrawnControl
{
public:
    explicit PictureButton(int controlId);
    ~PictureButton();
    PictureButton(const PictureButton&) = delete;
    PictureButton& operator=(const PictureButton&) = delete;

    int ControlId() const override { return controlId_; }
    HWND Window() const { return window_; }

    // The pictures by state, 0 for none: the normal one stands in for a missing one.
    void Load(int normal, int selected, int disabled);
    // The normal picture last loaded.
    int NormalPicture() const { return normalId_; }

    void Attach(PaintedDialog& dialog) override;
    void Draw(const DRAWITEMSTRUCT& item) override;

private:
    HBITMAP PictureFor(UINT state) const;

    int controlId_;
    PaintedDialog* dialog_ = nullptr;
    HWND window_ = nullptr;
    int normalId_ = 0;
    HBITMAP normal_ = nullptr;
    HBITMAP selected_ = nullptr;
    HBITMAP disabled_ = nullptr;
};
