// The console's two flows: "&Evenement" dadudeznises, "Vidange" drains.
#include "console/ChooseFromList.h"
#include "console/DlMenu.h"
#include "console/ReportWebError.h"
#include "ui/CTransparentBitmapButton.h"
#include "ui/MessageBox.h"
#include "ui/Win1252.h"
#include "web/ResponseLists.h"
#include "web/WebExchange.h"
#include "ui_dialog141.h"

namespace {

// Shown after a failed check upload or a failed base download.
void ShowUpdateFailed(QWidget* owner)
{
    ShowMessage(owner,
                QStringLiteral("Une erreur s'est produite durant la mise à jour.\r\n"
                               "Veuillez recommencer la procédure."),
                QStringLiteral("Erreur"), MessageIcon::Stop);
}

void ShowInformation(QWidget* owner, const QString& text)
{
    ShowMessage(owner, text, QStringLiteral("Information"), MessageIcon::Information);
}

}  // namespace

// Shields the keyboard and disables both flow buttons so that no second flow starts inside this
// one. The port list is disabled later, and only once the port is open.
void DlMenu::BeginFlow()
{
    m_keyShield.Raise();
    m_ui->ctl1028->setEnabled(false);
    m_ui->ctl1072->setEnabled(false);
    LampsOff();
}

// Undoes BeginFlow whichever way the flow returned, re-enables the port list as well, and puts the
// focus back on the event button.
void DlMenu::EndFlow()
{
    HideStatus();
    m_ui->ctl1064->setEnabled(true);
    m_ui->ctl1028->setEnabled(true);
    m_ui->ctl1072->setEnabled(true);
    m_keyShield.Lower();
    KeepKeyboardFocus();
}

void DlMenu::OnEvenement()
{
    BeginFlow();
    Dadudeznise();
    EndFlow();
}

void DlMenu::OnVidange()
{
    BeginFlow();
    RunTerminalAttempts([this](const std::string& versionTag) {
        // The lamp is the drain's only report, success or not.
        if (m_link.DrainTerminal(versionTag)) {
            // Only a successful drain lights the third lamp; a failure leaves it off, as BeginFlow
            // left it.
            SetLamp(m_ui->ctl1046, true);
        }
    });
    EndFlow();
}

void DlMenu::Dadudeznise()
{
    std::string result = RunWebExchange(OpListEvents, std::string());
    // Any nonzero result from ReportWebError ends the flow with nothing else done.
    if (ReportWebError(this, result) != 0) {
        return;
    }
    CFileStringList work;
    SplitLines(result, work);
    if (work.Count() == 0) {
        ShowInformation(this, QStringLiteral("Aucun évènement n'est actuellement disponible."));
        return;
    }
    const std::string eventEntry = ChooseFromList(this, work, QStringLiteral("Choix de l'évènement"), ModeEvent);
    // An empty entry from ChooseFromList ends the flow before the console shows anything new.
    if (eventEntry.empty()) {
        return;
    }
    m_ui->ctl1067->setText(FromWin1252(EntryLabel(eventEntry)));

    result = RunWebExchange(OpListPerformances, EntryId(eventEntry));
    if (ReportWebError(this, result) != 0) {
        return;
    }
    SplitLines(result, work);
    if (work.Count() == 0) {
        ShowInformation(this, QStringLiteral("Aucune représentation disponible"));
        return;
    }
    const std::string performanceEntry =
        ChooseFromList(this, work, QStringLiteral("Choix de la représentation"), ModePerformance);
    if (performanceEntry.empty()) {
        return;
    }
    const std::string performanceId = EntryId(performanceEntry);
    m_ui->ctl1068->setText(FromWin1252(FormatDateTime(EntryLabel(performanceEntry))));
    // The performance is recorded and Imprimer enabled only after both choices succeed, so the
    // ticket list follows the last completed choice.
    m_performanceId = performanceId;
    m_ui->ctl1029->setEnabled(true);

    // Captures by reference: performanceId, work and both entries live in this frame, and
    // lastStage runs before RunTerminalAttempts returns.
    RunTerminalAttempts([&](const std::string& versionTag) {
        // The port stays open while the base is fetched.
        const std::string base = RunWebExchange(OpGetTicketBase, performanceId);
        if (ReportWebError(this, base) != 0) {
            return;
        }
        SplitLines(base, work);
        // For any tag other than kVersion1, the base gets two head lines. Prepending the
        // performance and then the event leaves the event first and the performance second.
        if (versionTag != TerminalLink::kVersion1) {
            work.Prepend(performanceEntry);
            work.Prepend(eventEntry);
        }
        // DownloadBase refuses a base without its header line, so an empty answer never
        // wipes the terminal: it fails here like any other download.
        if (m_link.DownloadBase(versionTag, work)) {
            SetLamp(m_ui->ctl1046, true);
            ShowInformation(this, QStringLiteral("Mise à jour effectuée avec succés."));
        } else {
            ShowUpdateFailed(this);
        }
    });
}

void DlMenu::RunTerminalAttempts(const std::function<void(const std::string& versionTag)>& lastStage)
{
    // Only an attempt that did not get the port open can be followed by another: opening
    // clears the port-changed flag, and the port list stays disabled until the port closes.
    do {
        ShowStatus(QStringLiteral("Connexion au support"));
        // A failed opening jumps to the loop's condition, because continue in a do-while tests it.
        // The attempt therefore repeats only when the operator changed the port and did not
        // cancel.
        if (!m_link.OpenTerminal()) {
            continue;
        }
        // While the port is open the list is disabled, so a change of port can only happen before
        // the opening.
        m_ui->ctl1064->setEnabled(false);
        ShowStatus(QStringLiteral("Veuillez connecter le terminal de lecture"));
        std::string versionTag;
        if (m_link.Handshake(versionTag)) {
            m_link.PauseHalfSecond();
            m_link.PauseHalfSecond();
            SetLamp(m_ui->ctl1044, true);
            ShowStatus(QStringLiteral("Mise à jour en cours"));
            if (m_link.UploadChecks(versionTag)) {
                HideProgress();
                SetLamp(m_ui->ctl1045, true);
                lastStage(versionTag);
            } else {
                ShowUpdateFailed(this);
            }
            // Hiding the bar again here also removes it after a failed upload.
            HideProgress();
        }
        // Every attempt that opened the port closes it, whatever the handshake, the upload or the
        // last stage did.
        HideStatus();
        m_link.CloseTerminal();
        m_ui->ctl1064->setEnabled(true);
    } while (m_port.IsPortChanged() && !m_port.IsCancelRequested());
}
