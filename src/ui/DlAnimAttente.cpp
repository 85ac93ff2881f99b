#include "ui/DlAnimAttente.h"

#include "ui/CTransparentBitmapButton.h"
#include "ui_dialog194.h"

#include <array>

namespace {

// Frames 1 to 8: the sheet leaves the stack of tickets and reaches the computer.
constexpr std::array<int, 8> FramePictureIds = {185, 186, 187, 188, 189, 190, 191, 184};
// Until the first tick the dialog shows the third picture, not frame 1's: the first
// three are loaded in turn when it opens and the last one stays.
constexpr int kOpeningPictureId = 187;

}  // namespace

DlAnimAttente::DlAnimAttente(QWidget* parent)
    : CMorvDialog(kTemplateId, parent)
    , m_ui(std::make_unique<Ui::Dialog194>())
{
    m_ui->setupUi(this);
    m_animation = m_ui->ctl1028;
    m_timer.setInterval(kAnimationPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &DlAnimAttente::AdvanceFrame);
}

DlAnimAttente::~DlAnimAttente() = default;

void DlAnimAttente::OnInitDialog()
{
    CMorvDialog::OnInitDialog();
    m_frame = 1;
    m_animation->LoadBitmaps(kOpeningPictureId);
    if (m_mayClose) {
        // The exchange was over before the dialog showed. Ending it from inside the show
        // would leave its modal loop without an exit, so end it from that loop instead.
        QMetaObject::invokeMethod(this, &DlAnimAttente::OnOK, Qt::QueuedConnection);
        return;
    }
    m_timer.start();
}

void DlAnimAttente::AdvanceFrame()
{
    ++m_frame;
    if (m_frame < 1 || m_frame > static_cast<int>(FramePictureIds.size())) {
        m_frame = 1;
    }
    m_animation->LoadBitmaps(FramePictureIds[static_cast<std::size_t>(m_frame - 1)]);
    m_animation->repaint();
}

void DlAnimAttente::OnExchangeDone()
{
    m_mayClose = true;
    OnOK();
}

void DlAnimAttente::OnOK()
{
    if (!m_mayClose) {
        return;
    }
    m_timer.stop();
    EndDialog(Accepted);
}

void DlAnimAttente::OnCancel()
{
}
