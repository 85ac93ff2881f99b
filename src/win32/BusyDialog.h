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
    int OpeningPicture() const { return openingPicture_; }

private:
    void OnInitDialog() override;
    void OnCommand(int controlId, int notification) override;
    void OnOK() override;
    void OnCancel() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    void Finish(std::string result);
    void AdvanceFrame();

    PictureButton animation_;
    int frame_ = 0;
    int openingPicture_ = 0;
    bool mayClose_ = false;
    // The worker may finish before the window exists: the window is posted to once known.
    std::mutex lock_;
    HWND posted_ = nullptr;
    bool done_ = false;
    std::string result_;
};
