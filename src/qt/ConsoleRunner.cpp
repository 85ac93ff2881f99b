/*
 * The console exists only for this modal run, whose result returns.
 */
#include "qt/ConsoleRunner.h"

#include "qt/DlMenu.h"

int RunConsole(QWidget* owner, const ConsoleSession& session)
{
    DlMenu console(session, owner);
    return console.exec();
}
