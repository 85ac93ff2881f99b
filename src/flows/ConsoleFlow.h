#pragma once

#include "flows/ConsoleSession.h"
#include "flows/ConsoleView.h"
#include "flows/DisplayMode.h"
#include "flows/RunRecord.h"
#include "settings/CFileStringList.h"
#include "terminal/CSerialPort.h"
#include "terminal/TerminalLink.h"
#include "web/ExchangeReport.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class Clock;
class ProgressSink;

// What the console decides: the current performance, the terminal's port and the port
// it remembers, the two flows ("&Evenement" dadudeznises, "Vidange" drains) and the
// printable ticket list, reported through the lamps, the status and the boxes of its view.
//
// The flows run as long calls on the window's thread. Terminal waits pump the window's
// events, so during them the view may call OnPortChanged, OnClose and OnImprimer; the flows
// see a close or a change of port only through the port's two abort flags.
class ConsoleFlow
{
public:
    static constexpr const char* kDefaultPortFileName = "defaut_Zorazo.dat";

    // terminalClock times the port's waits and the terminal's windows.
    ConsoleFlow(ConsoleView& view, ProgressSink& progress, ConsoleSession session, Clock& terminalClock);

    // Lists the ports with the remembered one selected; "Imprimer" waits for a performance.
    // Called once, when the window opens.
    void Start();

    void OnEvenement();
    void OnVidange();
    void OnImprimer();
    // The operator chose another port: a running opening moves to it.
    void OnPortChanged();
    // The operator closes the console: a flow waiting on the terminal stops, closes the
    // port and returns.
    void OnClose();

    // The performance whose ticket list "Imprimer" opens; "0" until one is chosen.
    const std::string& PerformanceId() const { return m_performanceId; }

private:
    // A run starts and ends; its end appends its record to the journal.
    void BeginFlow(const char* flow);
    void EndFlow();
    void SetLamp(Stage stage, bool on);
    // The web exchange that just failed the run, with what was wrong in its answer.
    void NoteWebFailure(const std::string& what = std::string());
    void Dadudeznise();
    // Connects to the terminal, uploads its checks and, when that worked, runs lastStage
    // with the version tag; then closes the port. Starts over on the newly selected port
    // when an attempt failed because the operator changed the port meanwhile.
    void RunTerminalAttempts(const std::function<void(const std::string& versionTag)>& lastStage);
    // The port that opened becomes the one the next console starts on, even when the
    // terminal on it then fails to answer.
    void RememberPort(const std::string& name);
    // The whole entry the operator picks from the list offered in the mode, or empty.
    std::string Choose(const std::string& title, const CFileStringList& list, DisplayMode mode);
    void LampsOff();
    void ShowUpdateFailed();
    void ShowInformation(const std::string& text);

    std::string RunWebExchange(int32_t operation, const std::string& id);
    // Fetches a list behind the busy dialog into list; false, after the operator's box, when
    // the answer is an error, or holds more than maxEntries lines (showDamaged then says so).
    bool FetchList(int32_t operation, const std::string& id, std::size_t maxEntries, CFileStringList& list,
                   const std::function<void()>& showDamaged);
    bool UploadBatch(const std::vector<std::string>& identifiers);

    ConsoleView& m_view;
    RunRecord m_record;
    // Every box of a run goes through here, so that the record keeps the last one.
    RecordedBoxes m_boxes{m_view, m_record.box};
    // Written by the exchange's own thread, read once the view's wait for it is over.
    ExchangeReport m_lastExchange;
    std::chrono::steady_clock::time_point m_runStart;
    ConsoleSession m_session;
    CSerialPort m_port;
    CFileStringList m_defaultList;
    std::string m_performanceId = "0";
    TerminalLink m_link;
};
