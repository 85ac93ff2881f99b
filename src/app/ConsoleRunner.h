#pragma once

#include "ui/ConsoleSession.h"

// Runs the console modally on top of the login dialog once the login is accepted.
int RunConsole(QWidget* owner, const ConsoleSession& session);
