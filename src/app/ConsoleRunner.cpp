/*
 * Shows the console for an accepted session modally and returns what exec returns.
 */
#include "app/ConsoleRunner.h"

#include "console/DlMenu.h"

int RunConsole(QWidget* owner, const ConsoleSession& session)
{
    DlMenu console(session, owner);
    return console.exec();
}
