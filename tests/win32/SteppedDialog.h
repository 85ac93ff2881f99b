#pragma once

#include "win32/PaintedDialog.h"
#include "res/ResourceIds.h"

#include <windows.h>

#include <functional>
#include <utility>

// A dialog of one of the program's templates (the list's unless told) that runs a given step
// once its window exists: what a test does inside a dialog's modal run.
class SteppedDialog : public PaintedDialog
{
public:
    explicit SteppedDialog(std::function<void(SteppedDialog&)> step,
                           int templateId = ResourceIds::List::kTemplate)
        : PaintedDialog(templateId)
        , m_step(std::move(step))
    { }
    using PaintedDialog::End;

private:
    static constexpr UINT kStep = WM_APP + 1;
    void OnInitDialog() override { PostMessageW(Window(), kStep, 0, 0); }
    bool OnMessage(UINT message, WPARAM, LPARAM, INT_PTR& result) override
    {
        if (message != kStep) {
            return false;
        }
        m_step(*this);
        result = 0;
        return true;
    }
    std::function<void(SteppedDialog&)> m_step;
};
