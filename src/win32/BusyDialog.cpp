/*
 * Runs a function on a worker thread while a modal dialog cycles pictures on a timer, and ends the
 * dialog only when the worker reports back. Run starts the thread before the window exists. Finish
 * and OnInitDialog share m_lock, m_posted and m_done, so whichever of them takes the lock second
 * posts WM_EXCHANGE_DONE, and only once. That message sets m_mayClose and goes through OnOK, the
 * only path here that ends the dialog.
 */
#include "win32/BusyDialog.h"

#include "flows/GuardedWork.h"
#include "flows/UiClocks.h"
#include "res/ResourceIds.h"

#include <iterator>
#include <thread>
#include <utility>

BusyDialog::BusyDialog()
    : PaintedDialog(ResourceIds::Busy::kTemplate)
    , m_animation(ResourceIds::Busy::kAnimation)
{
    Adopt(m_animation);
}

std::string BusyDialog::Run(HWND owner, std::function<std::string()> work)
{
    std::thread worker([this, work = std::move(work)] { Finish(GuardedWork(work)); });
    RunModal(owner);
    // The dialog ends only after Finish has posted, so this join waits only for the thread to
    // leave Finish.
    worker.join();
    std::lock_guard<std::mutex> guard(m_lock);
    return std::move(m_result);
}

void BusyDialog::Finish(std::string result)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_result = std::move(result);
    m_done = true;
    if (m_posted) {
        PostMessageA(m_posted, WM_EXCHANGE_DONE, 0, 0);
    }
}

void BusyDialog::OnInitDialog()
{
    m_frame = 0;
    m_mayClose = false;
    m_animation.Load({ResourceIds::Busy::kOpeningPicture, 0, 0});
    m_openingPicture = m_animation.NormalPicture();
    SetTimer(Window(), ResourceIds::Timer::kBusyAnimation, UiClocks::kBusyAnimationPeriodMs, nullptr);
    std::lock_guard<std::mutex> guard(m_lock);
    m_posted = Window();
    if (m_done) {
        PostMessageA(m_posted, WM_EXCHANGE_DONE, 0, 0);
    }
}

void BusyDialog::OnCommand(int controlId, int notification)
{
    // A click on the animation is no command.
    if (controlId != ResourceIds::Busy::kAnimation) {
        PaintedDialog::OnCommand(controlId, notification);
    }
}

void BusyDialog::OnOK()
{
    // Enter arrives here too, and it is ignored until the exchange-done message has set
    // m_mayClose.
    if (m_mayClose) {
        KillTimer(Window(), ResourceIds::Timer::kBusyAnimation);
        End(IDOK);
    }
}

void BusyDialog::OnCancel()
{ }

bool BusyDialog::OnMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR& result)
{
    if (message == WM_EXCHANGE_DONE) {
        m_mayClose = true;
        OnOK();
        result = 0;
        return true;
    }
    if (message == WM_TIMER && wParam == ResourceIds::Timer::kBusyAnimation) {
        AdvanceFrame();
        return false;
    }
    return false;
}

void BusyDialog::AdvanceFrame()
{
    // m_frame starts at 0 with the opening picture shown, so the first tick loads kFrames[1], and
    // kFrames[0] appears only once the index wraps.
    m_frame = (m_frame + 1) % static_cast<int>(std::size(ResourceIds::Busy::kFrames));
    m_animation.Load({ResourceIds::Busy::kFrames[m_frame], 0, 0});
    RedrawWindow(m_animation.Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
