#pragma once

#include "flows/ConsoleSession.h"
#include "flows/MessageView.h"

#include <functional>
#include <string>

// The login dialog's window as its flow drives it. Texts are Windows-1252. Every call
// comes from the window's own thread except Post, which any thread may call.
class LoginView : public MessageView
{
public:
    // The two fields and the "keep the password" box.
    virtual std::string Login() = 0;
    virtual std::string Password() = 0;
    virtual bool KeepPassword() = 0;
    virtual void SetLogin(const std::string& text) = 0;
    virtual void SetPassword(const std::string& text) = 0;
    virtual void SetKeepPassword(bool keep) = 0;

    virtual void SetCaption(const std::string& text) = 0;
    virtual void EnableValider(bool enabled) = 0;

    // Runs work with no busy animation; the window keeps painting and refuses input.
    virtual std::string RunQuiet(std::function<std::string()> work) = 0;
    // Runs the console over this window until it closes.
    virtual void RunConsole(const ConsoleSession& session) = 0;
    // Hides the window and ends it, as the close box does.
    virtual void HideAndClose() = 0;

    // Queues the task to run on the window's thread, in the order of the posts.
    virtual void Post(std::function<void()> task) = 0;
    // Handles the window's events until done() holds; done is tested after each event.
    virtual void WaitWhileHandlingEvents(const std::function<bool()>& done) = 0;
};
