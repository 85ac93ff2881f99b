#pragma once

#include "flows/MessageView.h"
#include "flows/Stage.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CFileStringList;

// The console's window as its flows drive it. Texts are Windows-1252. Every call comes
// from the window's own thread; RunBusy and RunQuiet hand their work to another thread
// and wait for it, so the work must not touch the window.
class ConsoleView : public MessageView
{
public:
    // Each stage's lamp: green when on, red when off.
    virtual void SetLamp(Stage stage, bool on) = 0;
    // The blinking status message; a new text replaces the one shown.
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void HideStatus() = 0;
    // The transfer's progress bar, which the terminal's operations show.
    virtual void HideProgress() = 0;

    virtual void EnableEvent(bool enabled) = 0;  // "&Evenement"
    virtual void EnableDrain(bool enabled) = 0;  // "Vidange"
    virtual void EnablePrint(bool enabled) = 0;  // "Imprimer"
    virtual void EnablePortList(bool enabled) = 0;

    // Fills the port list with the names in their order and selects the one at `selected`
    // (when there is any name). Not a change of port.
    virtual void ShowPorts(const std::vector<std::string>& names, std::size_t selected) = 0;
    // The port list's selected name, or empty when none is selected.
    virtual std::string SelectedPort() = 0;

    // The label of the current event and the date of the current performance.
    virtual void ShowEvent(const std::string& label) = 0;
    virtual void ShowPerformance(const std::string& dateTime) = 0;

    // Lets the operator pick one of the lines, shown in their order under the title. The
    // row chosen, or nothing when the operator gave up.
    virtual std::optional<std::size_t> ChooseFromList(const std::string& title,
                                                      const std::vector<std::string>& lines) = 0;
    // Runs work behind the busy animation, which the operator cannot end.
    virtual std::string RunBusy(std::function<std::string()> work) = 0;
    // Runs work with no busy animation; the window keeps painting and refuses input.
    virtual std::string RunQuiet(std::function<std::string()> work) = 0;
    // Opens the operator's browser on the URL; whether it started is not known.
    virtual void OpenUrl(const std::string& url) = 0;
    // A flow starts or ends. While one runs the window takes no key: one would reach
    // whatever control the focus fell to, and Enter would end the console under the flow.
    virtual void SetFlowRunning(bool running) = 0;
    // Gives the keyboard back to the console, on the button that starts the next run.
    virtual void KeepKeyboardFocus() = 0;
};
