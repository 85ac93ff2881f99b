#pragma once

#include "res/ResourceIds.h"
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

    int ControlId() const override { return m_controlId; }
    HWND Window() const { return m_window; }

    // The pictures by state, 0 for none: the normal one stands in for a missing one.
    void Load(const ResourceIds::ButtonPictures& pictures);
    // The normal picture last loaded.
    int NormalPicture() const { return m_normalId; }

    void Attach(PaintedDialog& dialog) override;
    void Draw(const DRAWITEMSTRUCT& item) override;

private:
    HBITMAP PictureFor(UINT state) const;

    int m_controlId;
    PaintedDialog* m_dialog = nullptr;
    HWND m_window = nullptr;
    int m_normalId = 0;
    HBITMAP m_normal = nullptr;
    HBITMAP m_selected = nullptr;
    HBITMAP m_disabled = nullptr;
};
