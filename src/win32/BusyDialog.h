#pragma once

#include "win32/PaintedDialog.h"
#include "win32/PictureButton.h"

#include <functional>
#include <mutex>
#include <string>

// Runs a piece of work on a worker thread behind a small animation that the operator
// cannot end: Enter, Escape, the close box and clicks do nothing. The worker ends the
// dialog by posting a message once the work is over.
class BusyDialog : private PaintedDialog
{
public:
    static constexpr UINT WM_EXCHANGE_DONE = WM_USER + 4;
    BusyDialog();

    // Returns what work returned, once the work is over; "<ERROR WEB>" when it threw. The work
    // must not touch a window.
    std::string Run(HWND owner, std::function<std::string()> work);
    // The picture the animation showed when the dialog opened.
    int OpeningPicture() const { return m_openingPicture; }

private:
    void OnInitDialog() override;
    void OnCommand(int controlId, int notification) override;
    void OnOK() override;
    void OnCancel() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    void Finish(std::string result);
    void AdvanceFrame();

    PictureButton m_animation;
    int m_frame = 0;
    int m_openingPicture = 0;
    bool m_mayClose = false;
    // The worker may finish before the window exists: the window is posted to once known.
    std::mutex m_lock;
    HWND m_posted = nullptr;
    bool m_done = false;
    std::string m_result;
};
