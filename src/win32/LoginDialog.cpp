/*
 * Implements the login view over a painted dialog and lets LoginFlow run tasks on the dialog's
 * thread. Post queues a task under m_postedLock and, while m_postTarget is set, posts
 * WM_RUN_POSTED so that OnMessage drains the queue. OnInitDialog sets the target and OnCancel
 * clears it; after that, queued tasks still run while the flow waits in WaitWhileHandlingEvents.
 * Each edit change is checked so that both fields hold only Windows-1252 text.
 */
#include "win32/LoginDialog.h"

#include "terminal/SteadyClock.h"
#include "win32/ConsoleDialog.h"
#include "win32/Messages.h"
#include "win32/Pump.h"
#include "res/ResourceIds.h"
#include "win32/WindowText.h"

#include <utility>

namespace Ids = ResourceIds::Login;

LoginDialog::LoginDialog(LoginSetup setup)
    : PaintedDialog(Ids::kTemplate)
    , m_valider(Ids::kValiderButton)
    , m_flow(*this, std::move(setup))
{
    Adopt(m_valider);
}

void LoginDialog::OnInitDialog()
{
    m_valider.Load(Ids::kValiderButtonPictures);
    {
        std::lock_guard<std::mutex> guard(m_postedLock);
        // Set before the flow starts. Tasks posted earlier stay queued until the next
        // WM_RUN_POSTED or wait drains them.
        m_postTarget = Window();
    }
    m_flow.Start();
}

void LoginDialog::OnCommand(int controlId, int notification)
{
    if ((controlId == Ids::kLoginEdit || controlId == Ids::kPasswordEdit) && notification == EN_CHANGE) {
        KeepWin1252(controlId);
        m_flow.UpdateValider();
    } else if (controlId == Ids::kValiderButton && notification == BN_CLICKED) {
        m_flow.OnValider();
    } else {
        PaintedDialog::OnCommand(controlId, notification);
    }
}

void LoginDialog::OnOK()
{ }

void LoginDialog::OnCancel()
{
    // m_stopping makes a second Escape or close, or a HideAndClose during the stop, do nothing.
    if (m_stopping) {
        return;
    }
    m_stopping = true;
    EnableWindow(Window(), FALSE);
    m_flow.StopProbe();
    {
        std::lock_guard<std::mutex> guard(m_postedLock);
        // Cleared under the lock so that no later Post sends a message to a window that is ending.
        m_postTarget = nullptr;
    }
    End(IDCANCEL);
}

bool LoginDialog::OnMessage(UINT message, WPARAM, LPARAM, INT_PTR& result)
{
    if (message != WM_RUN_POSTED) {
        return false;
    }
    RunPosted();
    result = 0;
    return true;
}

void LoginDialog::RunPosted()
{
    // The lock is held only while one task is taken off the queue. The task runs unlocked, so it
    // may Post again without deadlock, and tasks added meanwhile run in the same call.
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard<std::mutex> guard(m_postedLock);
            if (m_posted.empty()) {
                return;
            }
            task = std::move(m_posted.front());
            m_posted.pop_front();
        }
        task();
    }
}

void LoginDialog::Post(std::function<void()> task)
{
    std::lock_guard<std::mutex> guard(m_postedLock);
    m_posted.push_back(std::move(task));
    if (m_postTarget) {
        PostMessageA(m_postTarget, WM_RUN_POSTED, 0, 0);
    }
}

void LoginDialog::WaitWhileHandlingEvents(const std::function<bool()>& done)
{
    while (!done()) {
        // Tasks posted once the window stopped taking them run here.
        RunPosted();
        if (done()) {
            return;
        }
        // Wakes on any input or after at most 10 ms, so done and the queue are checked about a
        // hundred times a second even when nothing arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        PumpPending();
    }
}

std::string LoginDialog::Text(int controlId) const
{
    // A field holds only what Windows-1252 can (see KeepWin1252).
    return ToWin1252(WindowTextOf(GetDlgItem(Window(), controlId))).value_or(std::string());
}

void LoginDialog::KeepWin1252(int controlId)
{
    // The login and the password travel in Windows-1252: a character it has no place for is
    // taken back at once, with a word why, rather than sent as a "?" the service would refuse.
    HWND field = GetDlgItem(Window(), controlId);
    std::string& accepted = controlId == Ids::kLoginEdit ? m_acceptedLogin : m_acceptedPassword;
    if (const std::optional<std::string> text = ToWin1252(WindowTextOf(field))) {
        // Example: typing a character outside Windows-1252 after "ab" makes ToWin1252 fail, so the
        // field is set back to "ab" with the caret after it, and the message box explains why.
        accepted = *text;
        return;
    }
    SetWindowText1252(field, accepted);
    SendMessageW(field, EM_SETSEL, accepted.size(), accepted.size());
    ShowMessageBox(Window(),
                   "Ce caract\xE8re ne peut pas \xEAtre utilis\xE9 : l'identifiant et le mot de passe "
                   "ne prennent que les lettres, chiffres et signes d'Europe de l'Ouest.",
                   "Saisie", MB_ICONSTOP);
}

std::string LoginDialog::Login()
{
    return Text(Ids::kLoginEdit);
}

std::string LoginDialog::Password()
{
    return Text(Ids::kPasswordEdit);
}

bool LoginDialog::KeepPassword()
{
    return IsDlgButtonChecked(Window(), Ids::kKeepPassword) == BST_CHECKED;
}

void LoginDialog::SetLogin(const std::string& text)
{
    SetWindowText1252(GetDlgItem(Window(), Ids::kLoginEdit), text);
}

void LoginDialog::SetPassword(const std::string& text)
{
    SetWindowText1252(GetDlgItem(Window(), Ids::kPasswordEdit), text);
}

void LoginDialog::SetKeepPassword(bool keep)
{
    CheckDlgButton(Window(), Ids::kKeepPassword, keep ? BST_CHECKED : BST_UNCHECKED);
}

void LoginDialog::SetCaption(const std::string& text)
{
    SetWindowText1252(Window(), text);
}

void LoginDialog::EnableValider(bool enabled)
{
    EnableWindow(GetDlgItem(Window(), Ids::kValiderButton), enabled ? TRUE : FALSE);
}

void LoginDialog::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon)
{
    ShowMessageBox(Window(), text, caption, icon == MessageIcon::Stop ? MB_ICONSTOP : MB_ICONINFORMATION);
}

std::string LoginDialog::RunQuiet(std::function<std::string()> work)
{
    return ::RunQuiet(Window(), std::move(work));
}

void LoginDialog::RunConsole(const ConsoleSession& session)
{
    // The console runs modally, owned by this dialog, and this call returns when it ends.
    ConsoleDialog console(session, SteadyClock::Instance());
    console.Run(Window());
}

void LoginDialog::HideAndClose()
{
    // The window is hidden first, so it is not seen while OnCancel stops the probe and ends the
    // dialog.
    ShowWindow(Window(), SW_HIDE);
    OnCancel();
}
