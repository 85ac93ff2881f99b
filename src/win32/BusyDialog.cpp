#include "win32/BusyDialog.h"

#include "flows/GuardedWork.h"
#include "flows/UiClocks.h"
#include "win32/ResourceIds.h"

#include <iterator>
#include <thread>
#include <utility>

BusyDialog::BusyDialog()
    : PaintedDialog(ResourceIds::kBusyTemplate)
    , animation_(ResourceIds::kBusyAnimation)
{
    Adopt(animation_);
}

std::string BusyDialog::Run(HWND owner, std::function<std::string()> work)
{
    std::thread worker([this, work = std::move(work)] { Finish(GuardedWork(work)); });
    RunModal(owner);
    worker.join();
    std::lock_guard<std::mutex> guard(lock_);
    return std::move(result_);
}

void BusyDialog::Finish(std::string result)
{
    std::lock_guard<std::mutex> guard(lock_);
    result_ = std::move(result);
    done_ = true;
    if (posted_) {
        PostMessageA(posted_, WM_EXCHANGE_DONE, 0, 0);
    }
}

void BusyDialog::OnInitDialog()
{
    frame_ = 0;
    mayClose_ = false;
    animation_.Load(UiClocks::kBusyOpeningPicture, 0, 0);
    openingPicture_ = animation_.NormalPicture();
    SetTimer(Window(), UiClocks::kBusyAnimationTimerId, UiClocks::kBusyAnimationPeriodMs, nullptr);
    std::lock_guard<std::mutex> guard(lock_);
    posted_ = Window();
    if (done_) {
        PostMessageA(posted_, WM_EXCHANGE_DONE, 0, 0);
    }
}

void BusyDialog::OnCommand(int controlId, int notification)
{
    // A click on the animation is no command.
    if (controlId != ResourceIds::kBusyAnimation) {
        PaintedDialog::OnCommand(controlId, notification);
    }
}

void BusyDialog::OnOK()
{
    if (mayClose_) {
        KillTimer(Window(), UiClocks::kBusyAnimationTimerId);
        End(IDOK);
    }
}

void BusyDialog::OnCancel()
{ }

bool BusyDialog::OnMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR& result)
{
    if (message == WM_EXCHANGE_DONE) {
        mayClose_ = true;
        OnOK();
        result = 0;
        return true;
    }
    if (message == WM_TIMER && wParam == UiClocks::kBusyAnimationTimerId) {
        AdvanceFrame();
        return false;
    }
    return false;
}

void BusyDialog::AdvanceFrame()
{
    frame_ = (frame_ + 1) % static_cast<int>(std::size(UiClocks::kBusyFrames));
    animation_.Load(UiClocks::kBusyFrames[frame_], 0, 0);
    RedrawWindow(animation_.Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
