#include "web/AppEndpoints.h"
#include "flows/ProgramStart.h"
#include "flows/TestMode.h"
#include "terminal/PumpMessages.h"
#include "web/WebGlobal.h"
#include "win32/LoginDialog.h"
#include "win32/PaintedDialog.h"
#include "win32/Pump.h"

#include <windows.h>

#include <string>

// The Windows edition: the login dialog, then the console over it, on Win32 dialogs.
int main(int argc, char** argv)
{
    const WebGlobalInit web;
    RegisterControlClasses();
    SetPumpHook(PumpPending);
    SetWaitHook(WaitForMessagesOrPort);

    LoginDialog login(ProgramLoginSetup(JoinArguments(argc, argv), AppEndpoints()));
    login.Run();
    // The login dialog has stopped and joined its probe thread, and every worker was joined
    // by its dialog: nothing runs on when main returns.
    return 0;
}
