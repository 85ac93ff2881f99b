#include "web/AppEndpoints.h"
#include "qt/CMorvanelApp.h"
#include "qt/CoreDumps.h"
#include "web/WebGlobal.h"

int main(int argc, char** argv)
{
    DisableCoreDumps();
    // Before any thread exists: libcurl's global set-up is not thread-safe.
    const WebGlobalInit web;
    CMorvanelApp application(argc, argv);
    application.InitInstance(AppEndpoints());
    // The login dialog has stopped and joined its probe thread, and every console worker
    // was joined by its exchange: nothing runs on when main returns.
    return 0;
}
