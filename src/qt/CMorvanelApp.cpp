/*
 * Builds the login dialog from the start-up setup for this command line and runs it modally. The
 * console and everything after it run inside that single run.
 */
#include "qt/CMorvanelApp.h"

#include "flows/ProgramStart.h"
#include "flows/TestMode.h"
#include "qt/CDlAccueil.h"
#include "qt/ConsoleRunner.h"
#include "qt/MessagePump.h"

#include <utility>

CMorvanelApp::CMorvanelApp(int& argc, char** argv)
    : QApplication(argc, argv)
    , m_commandLine(JoinArguments(argc, argv))
{ }

bool CMorvanelApp::InitInstance(const Endpoints& endpoints)
{
    InstallMessagePump();
    LoginSetup setup = ProgramLoginSetup(m_commandLine, endpoints);
    // &RunConsole is the runner the dialog calls once a login is accepted.
    CDlAccueil login(LoginContext{std::move(setup.folder), std::move(setup.commandLine),
                                  std::move(setup.endpoints), setup.probePeriod, &RunConsole});
    login.exec();
    return false;
}
