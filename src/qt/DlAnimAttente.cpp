#include "qt/DlAnimAttente.h"

#include "flows/UiClocks.h"
#include "qt/CTransparentBitmapButton.h"
#include "ui_dialog194.h"

#include <iterator>

DlAnimAttente::DlAnimAttente(QWidget* parent)
    : CMorvDialog(ResourceIds::Busy::kTemplate, parent)
    , m_ui(std::make_unique<Ui::Dialog194>())
{
    m_ui->setupUi(this);
    m_animation = m_ui->animation;
    m_timer.setInterval(UiClocks::kBusyAnimationPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &DlAnimAttente::AdvanceFrame);
}

DlAnimAttente::~DlAnimAttente() = default;

void DlAnimAttente::OnInitDialog()
{
    CMorvDialog::OnInitDialog();
    m_frame = 1;
    m_animation->LoadBitmaps(ResourceIds::Busy::kOpeningPicture);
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
    if (m_frame < 1 || m_frame > static_cast<int>(std::size(ResourceIds::Busy::kFrames))) {
        m_frame = 1;
    }
    m_animation->LoadBitmaps(ResourceIds::Busy::kFrames[m_frame - 1]);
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
{ }
