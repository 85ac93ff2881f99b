#pragma once

#include "FlowTexts.h"
#include "flows/ConsoleView.h"
#include "terminal/ProgressSink.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

// The console's window as a script: it records what the flow shows, answers the list
// choices from `picks`, and runs the busy and quiet work on a thread of its own, as the
// real window does.
class FakeConsoleView final : public ConsoleView, public ProgressSink
{
public:
    void SetLamp(Stage stage, bool on) override { lamps[static_cast<std::size_t>(stage)] = on; }
    void ShowStatus(const std::string& text) override;
    void HideStatus() override { statusShown = false; }
    void HideProgress() override { progressShown = false; }
    void EnableEvent(bool enabled) override { eventEnabled = enabled; }
    void EnableDrain(bool enabled) override { drainEnabled = enabled; }
    void EnablePrint(bool enabled) override { printEnabled = enabled; }
    void EnablePortList(bool enabled) override { portListEnabled = enabled; }
    void ShowPorts(const std::vector<std::string>& names, std::size_t selected) override;
    std::string SelectedPort() override { return selected; }
    void ShowEvent(const std::string& label) override { eventLabel = label; }
    void ShowPerformance(const std::string& dateTime) override { performance = dateTime; }
    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
    std::optional<std::size_t> ChooseFromList(const std::string& title,
                                              const std::vector<std::string>& lines) override;
    std::string RunBusy(std::function<std::string()> work) override;
    std::string RunQuiet(std::function<std::string()> work) override;
    void OpenUrl(const std::string& url) override { urls.push_back(url); }
    void SetFlowRunning(bool running) override { flowRunning = running; }
    void KeepKeyboardFocus() override { }

    void Begin(int maximum) override;
    void SetPosition(int position) override { progressPosition = position; }

    // What the operator picks under each list's title: the line read, or empty to give up.
    std::map<std::string, std::string> picks;

    std::vector<Box> boxes;
    std::vector<std::string> statuses;  // every status shown, in order
    std::vector<std::string> listTitles;
    std::vector<std::vector<std::string>> listLines;  // each list's lines, as shown
    std::vector<std::string> urls;
    std::array<bool, 3> lamps{};
    bool flowRunning = false;
    bool statusShown = false;
    bool progressShown = false;
    int progressMaximum = -1;
    int progressPosition = -1;
    bool eventEnabled = true;
    bool drainEnabled = true;
    bool printEnabled = true;
    bool portListEnabled = true;
    std::vector<std::string> ports;
    std::string selected;
    std::string eventLabel = "Aucun";
    std::string performance;
    int busyRuns = 0;
    int quietRuns = 0;
    bool workOnWindowThread = false;  // some work ran on the calling thread

private:
    std::string RunElsewhere(const std::function<std::string()>& work);
};
