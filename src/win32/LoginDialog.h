/*
 * Declares the login window, which serves LoginFlow as its LoginView and keeps a task queue that
 * Post fills, possibly from other threads.
 */
#pragma once

#include "flows/LoginFlow.h"
#include "flows/LoginView.h"
#include "win32/PaintedDialog.h"
#include "win32/PictureButton.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>

// The login dialog's window: template 102, as LoginFlow drives it. Enter does nothing;
// Escape and the close box stop the probe and end the dialog. After an accepted login the
// console runs over it.
class LoginDialog : private PaintedDialog, public LoginView
{
public:
    // Posted to the dialog to make it run the queued tasks.
    static constexpr UINT WM_RUN_POSTED = WM_APP + 7;

    explicit LoginDialog(LoginSetup setup);

    INT_PTR Run() { return RunModal(nullptr); }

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

private:
    void OnInitDialog() override;
    void OnCommand(int controlId, int notification) override;
    void OnOK() override;
    void OnCancel() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    std::string Text(int controlId) const;
    void KeepWin1252(int controlId);
    void RunPosted();

    PictureButton m_valider;
    std::string m_acceptedLogin;
    std::string m_acceptedPassword;
    // Set by the first OnCancel, so later calls return at once.
    bool m_stopping = false;
    // Guards m_posted and m_postTarget, which Post may touch from another thread.
    std::mutex m_postedLock;
    std::deque<std::function<void()>> m_posted;
    // The window WM_RUN_POSTED goes to. It is null before OnInitDialog and after OnCancel, when
    // Post only queues.
    HWND m_postTarget = nullptr;
    // Declared last, so every other member is constructed before it receives *this.
    LoginFlow m_flow;
};
