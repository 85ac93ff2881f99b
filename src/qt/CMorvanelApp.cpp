#include "qt/CMorvanelApp.h"

#include "qt/ConsoleRunner.h"
#include "qt/CDlAccueil.h"
#include "flows/TestMode.h"
#include "settings/ExecutableFolder.h"
#include "qt/MessagePump.h"
#include "settings/SettingsFolder.h"

CMorvanelApp::CMorvanelApp(int& argc, char** argv)
    : QApplication(argc, argv)
    , m_commandLine(JoinArguments(argc, argv))
{ }

bool CMorvanelApp::InitInstance(const Endpoints& endpoints)
{
    InstallMessagePump();
    CDlAccueil login(LoginContext{SettingsFolder(ExecutableFolder()), m_commandLine, endpoints,
                                  std::chrono::seconds(60), &RunConsole});
    login.exec();
    return false;
}
