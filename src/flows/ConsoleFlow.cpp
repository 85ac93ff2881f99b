#include "flows/ConsoleFlow.h"

#include "flows/ListChoice.h"
#include "flows/PortList.h"
#include "flows/ReportWebError.h"
#include "flows/TicketListUrl.h"
#include "flows/UploadBatch.h"
#include "web/ResponseLists.h"
#include "web/WebExchange.h"

#include <utility>

ConsoleFlow::ConsoleFlow(ConsoleView& view, ProgressSink& progress, ConsoleSession session,
                         Clock& terminalClock)
    : m_view(view)
    , m_session(std::move(session))
    , m_port(terminalClock)
    , m_link(
          m_port, [this] { return m_view.SelectedPort(); }, progress,
          [this](const std::vector<std::string>& identifiers) { return UploadBatch(identifiers); },
          terminalClock)
{ }

void ConsoleFlow::Start()
{
    // The list keeps the file's path even when it did not load, so that a successful
    // opening can save the port there.
    const bool loaded = m_defaultList.Load(m_session.folder + kDefaultPortFileName, false, false) == 0;
    const std::vector<std::string> ports = ListComPorts();
    m_view.ShowPorts(ports, PreferredPortIndex(ports, loaded ? m_defaultList.Get(0) : std::string()));
    // No performance yet: m_performanceId is still "0".
    m_view.EnablePrint(false);
}

void ConsoleFlow::OnPortChanged()
{
    m_port.SignalPortChanged();
}

void ConsoleFlow::OnClose()
{
    m_view.HideStatus();
    m_port.RequestCancel();
}

void ConsoleFlow::OnImprimer()
{
    m_view.OpenUrl(
        TicketListUrl(m_session.endpoints.production, m_performanceId, m_session.login, m_session.password));
}

std::string ConsoleFlow::RunWebExchange(int32_t operation, const std::string& id)
{
    return m_view.RunBusy([=, this] {
        return WebExchange(m_session.endpoints, m_session.testMode, operation, m_session.login,
                           m_session.password, id, std::string(), &m_lastExchange);
    });
}

void ConsoleFlow::NoteWebFailure(const std::string& what)
{
    m_record.webCause = DescribeExchange(m_lastExchange) + what;
}

bool ConsoleFlow::UploadBatch(const std::vector<std::string>& identifiers)
{
    // The upload's batches go out between two lines of the terminal's dialogue, with no busy
    // dialog; the console keeps painting meanwhile and the operator's input waits.
    const Account account{m_session.login, m_session.password, m_session.testMode};
    const bool accepted = m_view.RunQuiet([&] {
        return std::string(SendUploadBatch(m_session.endpoints, account, identifiers, &m_lastExchange)
                               ? Token::kProcessOk
                               : "");
    }) == Token::kProcessOk;
    if (!accepted) {
        NoteWebFailure();
    }
    return accepted;
}

void ConsoleFlow::ShowUpdateFailed()
{
    m_boxes.ShowMessage("Une erreur s'est produite durant la mise \xE0 jour.\r\n"
                        "Veuillez recommencer la proc\xE9"
                        "dure.",
                        "Erreur", MessageIcon::Stop);
}

void ConsoleFlow::ShowInformation(const std::string& text)
{
    m_boxes.ShowMessage(text, "Information", MessageIcon::Information);
}

void ConsoleFlow::LampsOff()
{
    for (Stage stage : {Stage::TerminalConnected, Stage::RemoteUpdated, Stage::TerminalUpdated}) {
        SetLamp(stage, false);
    }
}

void ConsoleFlow::SetLamp(Stage stage, bool on)
{
    m_record.lamps[static_cast<std::size_t>(stage)] = on;
    m_view.SetLamp(stage, on);
}

void ConsoleFlow::BeginFlow(const char* flow)
{
    m_record = RunRecord{.flow = flow, .login = m_session.login};
    m_link.StartReport();
    m_runStart = std::chrono::steady_clock::now();
    m_view.SetFlowRunning(true);
    m_view.EnableEvent(false);
    m_view.EnableDrain(false);
    LampsOff();
}

void ConsoleFlow::EndFlow()
{
    m_record.terminal = m_link.Report();
    m_record.duration =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_runStart);
    Journal(m_session.folder).Append(RunRecordFields(m_record));
    m_view.HideStatus();
    m_view.EnablePortList(true);
    m_view.EnableEvent(true);
    m_view.EnableDrain(true);
    m_view.SetFlowRunning(false);
    m_view.KeepKeyboardFocus();
}

void ConsoleFlow::OnEvenement()
{
    BeginFlow("dadudeznisation");
    Dadudeznise();
    EndFlow();
}

void ConsoleFlow::OnVidange()
{
    BeginFlow("vidange");
    RunTerminalAttempts([this](const std::string& versionTag) {
        // The lamp is the drain's only report, success or not.
        if (m_link.DrainTerminal(versionTag)) {
            SetLamp(Stage::TerminalUpdated, true);
        }
    });
    EndFlow();
}

bool ConsoleFlow::FetchList(int32_t operation, const std::string& id, std::size_t maxEntries,
                            CFileStringList& list, const std::function<void()>& showDamaged)
{
    // The answer goes once it is split: a long one must not be held twice while the list is
    // chosen from or written.
    const std::string answer = RunWebExchange(operation, id);
    if (ReportWebError(m_boxes, answer) != 0) {
        NoteWebFailure(", r\xE9sultat " + answer);
        return false;
    }
    // More lines than any real list: a damaged answer.
    if (!SplitLines(answer, list, maxEntries)) {
        NoteWebFailure(", plus de lignes que toute liste");
        showDamaged();
        return false;
    }
    return true;
}

void ConsoleFlow::Dadudeznise()
{
    const auto unexpected = [this] { ShowUnexpectedError(m_boxes); };
    CFileStringList work;
    if (!FetchList(OpListEvents, std::string(), kMaxChoiceEntries, work, unexpected)) {
        return;
    }
    if (work.Count() == 0) {
        ShowInformation("Aucun \xE9v\xE8nement n'est actuellement disponible.");
        return;
    }
    const std::string eventEntry = Choose("Choix de l'\xE9v\xE8nement", work, ModeEvent);
    if (eventEntry.empty()) {
        m_record.otherCause = "choix de l'\xE9v\xE9nement abandonn\xE9";
        return;
    }
    m_record.eventLabel = EntryLabel(eventEntry);
    m_record.eventId = EntryId(eventEntry);
    m_view.ShowEvent(m_record.eventLabel);

    if (!FetchList(OpListPerformances, m_record.eventId, kMaxChoiceEntries, work, unexpected)) {
        return;
    }
    if (work.Count() == 0) {
        ShowInformation("Aucune repr\xE9sentation disponible");
        return;
    }
    const std::string performanceEntry = Choose("Choix de la repr\xE9sentation", work, ModePerformance);
    if (performanceEntry.empty()) {
        m_record.otherCause = "choix de la repr\xE9sentation abandonn\xE9";
        return;
    }
    const std::string performanceId = EntryId(performanceEntry);
    m_record.performanceDate = FormatDateTime(EntryLabel(performanceEntry));
    m_record.performanceId = performanceId;
    m_view.ShowPerformance(m_record.performanceDate);
    m_performanceId = performanceId;
    m_view.EnablePrint(true);

    RunTerminalAttempts([&](const std::string& versionTag) {
        // The port stays open while the base is fetched. The two chosen entries go in front
        // of it for a terminal of version 2.
        const auto updateFailed = [this] { ShowUpdateFailed(); };
        if (!FetchList(OpGetTicketBase, performanceId, kMaxTicketBaseLines - 2, work, updateFailed)) {
            return;
        }
        // A real base starts with its header line, never with a verdict: written, a verdict
        // would replace the terminal's base with an empty one.
        if (IsResultToken(work.Get(0))) {
            NoteWebFailure(", la base commence par un verdict");
            ShowUpdateFailed();
            return;
        }
        if (versionTag != TerminalLink::kVersion1) {
            work.Prepend(performanceEntry);
            work.Prepend(eventEntry);
        }
        // DownloadBase refuses a base without its header line, so an empty answer never
        // wipes the terminal: it fails here like any other download.
        if (m_link.DownloadBase(versionTag, work)) {
            SetLamp(Stage::TerminalUpdated, true);
            ShowInformation("Mise \xE0 jour effectu\xE9"
                            "e avec succ\xE9s.");
        } else {
            ShowUpdateFailed();
        }
    });
}

std::string ConsoleFlow::Choose(const std::string& title, const CFileStringList& list, DisplayMode mode)
{
    const ListChoice offered = OfferedList(list, mode);
    return offered.EntryAt(m_view.ChooseFromList(title, offered.lines));
}

void ConsoleFlow::RememberPort(const std::string& name)
{
    m_defaultList.Clear();
    m_defaultList.Append(name);
    m_defaultList.Save(false, false);
}

void ConsoleFlow::RunTerminalAttempts(const std::function<void(const std::string& versionTag)>& lastStage)
{
    // Only an attempt that did not get the port open can be followed by another: opening
    // clears the port-changed flag, and the port list stays disabled until the port closes.
    do {
        m_view.ShowStatus("Connexion au support");
        if (!m_link.OpenTerminal()) {
            continue;
        }
        RememberPort(m_link.OpenedPort());
        m_view.EnablePortList(false);
        m_view.ShowStatus("Veuillez connecter le terminal de lecture");
        std::string versionTag;
        if (m_link.Handshake(versionTag)) {
            m_link.PauseHalfSecond();
            m_link.PauseHalfSecond();
            SetLamp(Stage::TerminalConnected, true);
            m_view.ShowStatus("Mise \xE0 jour en cours");
            if (m_link.UploadChecks(versionTag)) {
                m_view.HideProgress();
                SetLamp(Stage::RemoteUpdated, true);
                lastStage(versionTag);
            } else {
                ShowUpdateFailed();
            }
            m_view.HideProgress();
        }
        m_view.HideStatus();
        m_link.CloseTerminal();
        m_view.EnablePortList(true);
    } while (m_port.IsPortChanged() && !m_port.IsCancelRequested());
}
