#pragma once

#include "FlowTexts.h"
#include "flows/LoginView.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The login dialog's window as a script: fields the test fills, and a queue that stands
// for the window's thread: posted tasks run only when the test (or a wait of the flow)
// handles them, on the test's thread.
class FakeLoginView final : public LoginView
{
public:
    std::string Login() override { return login; }
    std::string Password() override { return password; }
    bool KeepPassword() override { return keep; }
    void SetLogin(const std::string& text) override { login = text; }
    void SetPassword(const std::string& text) override { password = text; }
    void SetKeepPassword(bool value) override { keep = value; }
    void SetCaption(const std::string& text) override { captions.push_back(text); }
    void EnableValider(bool enabled) override { validerEnabled = enabled; }
    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
    std::string RunQuiet(std::function<std::string()> work) override;
    void RunConsole(const ConsoleSession& session) override
    {
        ++consoles;
        console = session;
        if (whileConsoleRuns) {
            whileConsoleRuns();
        }
    }
    void HideAndClose() override { closed = true; }
    void Post(std::function<void()> task) override;
    void WaitWhileHandlingEvents(const std::function<bool()>& done) override;

    // Runs the tasks posted so far; false when none came within the time.
    bool HandleOne(std::chrono::milliseconds timeout);
    // Handles tasks until the caption has been set `count` times.
    bool WaitForCaptions(std::size_t count, std::chrono::milliseconds timeout);

    std::string login;
    std::string password;
    bool keep = false;
    bool validerEnabled = false;  // as the template has it
    std::vector<std::string> captions;
    std::vector<Box> boxes;
    std::optional<ConsoleSession> console;
    int consoles = 0;
    std::function<void()> whileConsoleRuns;  // what the operator does meanwhile
    bool closed = false;

private:
    std::mutex m_lock;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_tasks;
};
