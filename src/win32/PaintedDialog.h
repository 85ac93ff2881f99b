#pragma once

#include <windows.h>

#include <map>
#include <utility>
#include <vector>

class PaintedDialog;

// A control that draws itself over its dialog's background (an owner-drawn button).
class DrawnControl
{
public:
    virtual ~DrawnControl() = default;
    virtual int ControlId() const = 0;
    // Called by the dialog: once its window exists, and for each WM_DRAWITEM.
    virtual void Attach(PaintedDialog& dialog) = 0;
    virtual void Draw(const DRAWITEMSTRUCT& item) = 0;
};

// A modal dialog from one of the program's templates, drawn over the shared background
// picture stretched to its client area, with its static texts straight on the picture and
// the program's icon. Dragging a dialog drags the dialogs it stands on with it.
class PaintedDialog
{
public:
    explicit PaintedDialog(int templateId);
    virtual ~PaintedDialog();
    PaintedDialog(const PaintedDialog&) = delete;
    PaintedDialog& operator=(const PaintedDialog&) = delete;

    // Runs the dialog over owner until it ends; returns the result it ended with, or -1
    // when the dialog could not be made.
    INT_PTR RunModal(HWND owner);
    HWND Window() const { return m_window; }

    // The client size over the background picture's size (0 without a picture): what every
    // picture on the background is stretched by.
    std::pair<float, float> Scale() const;

    // Where the pictures taken over from picture statics are painted, in client coordinates,
    // at the dialog's present scale.
    std::vector<RECT> PicturePlaces() const;

    // Paints what lies under the client point origin (the background and the pictures on it)
    // at the device context's origin.
    void PaintBackground(HDC dc, POINT origin) const;

    // The control draws itself on this dialog's behalf; it must outlive the dialog's run.
    void Adopt(DrawnControl& control);

protected:
    virtual void OnInitDialog() { }
    virtual void OnCommand(int controlId, int notification);
    // Enter and Escape (and the close box, which sends IDCANCEL) end the dialog by default.
    virtual void OnOK();
    virtual void OnCancel();
    // Any other message; returns true when handled, with its result in result.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result);
    void End(INT_PTR result);

private:
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void CentreOnOwner();
    // Moved to a screen of another scale: every control and its font follow the new one, and
    // the window takes the place the system suggests.
    void Rescale(UINT dpi, const RECT& suggested);
    void DragOwners(const RECT& dragged);
    void TakeOverPictureStatics();
    HBRUSH GroundFor(HWND control, HDC dc);

    // A picture static (the console's lamp panel) is painted with the background instead of
    // as a window of its own: a sibling window would paint over the lamps that lie on it. The
    // hidden static keeps its place, which the system moves with the dialog's scale.
    struct PlacedPicture
    {
        HWND control;
        HBITMAP picture;  // owned by its static
    };
    RECT PlaceOf(const PlacedPicture& placed, std::pair<float, float> scale) const;

    int m_templateId;
    HWND m_window = nullptr;
    HBITMAP m_background;
    HICON m_icon;
    HICON m_smallIcon;
    SIZE m_pictureSize{};
    std::map<int, DrawnControl*> m_buttons;
    std::vector<PlacedPicture> m_pictures;
    // The painted client area as a brush: a static or check box erases its own area with it,
    // so a text that changes never leaves the old one behind.
    HBRUSH m_ground = nullptr;
    SIZE m_groundSize{};
    UINT m_dpi = 96;
    // The fonts made for another scale, released with the dialog.
    std::vector<HFONT> m_scaledFonts;
};

// Registers the common-control classes the templates use (the progress bar among them);
// once per process, before the first dialog.
void RegisterControlClasses();
