#pragma once

#include "flows/LoginFlow.h"
#include "flows/LoginView.h"
#include "qt/CMorvDialog.h"
#include "qt/ConsoleRunner.h"
#include "qt/UiThreadQueue.h"
#include "web/Endpoints.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace Ui {
class Dialog102;
}

// What the login dialog takes from its surroundings: the program fills it from the process,
// tests from a temporary folder and a running service simulator.
struct LoginContext
{
    std::string folder;       // where config_Dadudez.dat lives, ending with "/"
    std::string commandLine;  // the arguments after the program name, joined by spaces
    Endpoints endpoints;
    std::chrono::milliseconds probePeriod = std::chrono::seconds(60);
    ConsoleRunner runConsole;  // run after an accepted login; none: nothing runs
};

// The first window: template 102, its fields and "&Valider", as LoginFlow drives them.
// After an accepted login the console runs on top of it; when the console closes, this
// dialog ends too.
class CDlAccueil : public CMorvDialog, public LoginView
{
    Q_OBJECT

public:
    explicit CDlAccueil(LoginContext context, QWidget* parent = nullptr);
    ~CDlAccueil() override;

    const std::string& AcceptedLogin() const { return m_flow.AcceptedLogin(); }
    const std::string& AcceptedPassword() const { return m_flow.AcceptedPassword(); }
    bool TestMode() const { return m_flow.TestMode(); }

    std::string Login() override;
    std::string Password() override;
    bool KeepPassword() override;
    void SetLogin(const std::string& text) override;
    void SetPassword(const std::string& text) override;
    void SetKeepPassword(bool keep) override;
    void SetCaption(const std::string& text) override;
    void EnableValider(bool enabled) override;
    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
    std::string RunQuiet(std::function<std::string()> work) override;
    void RunConsole(const ConsoleSession& session) override;
    void HideAndClose() override;
    void Post(std::function<void()> task) override;
    void WaitWhileHandlingEvents(const std::function<bool()>& done) override;

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    std::unique_ptr<Ui::Dialog102> m_ui;
    UiThreadQueue m_toUi;
    ConsoleRunner m_runConsole;
    bool m_stopping = false;
    // Last, so that it goes first: its probe thread may still post to m_toUi.
    LoginFlow m_flow;
};
