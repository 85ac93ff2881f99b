#pragma once

#include "web/Endpoints.h"

#include <QApplication>

#include <string>

// The application: it runs the login dialog modally, and everything else happens inside
// that run. There is no event loop of its own.
class CMorvanelApp : public QApplication
{
    Q_OBJECT

public:
    CMorvanelApp(int& argc, char** argv);

    // Runs the dialog chain against the given service. Returns false, as the program has
    // no window left to run once the login dialog has ended.
    bool InitInstance(const Endpoints& endpoints);

private:
    // The arguments after the program name, joined by spaces.
    std::string m_commandLine;
};
