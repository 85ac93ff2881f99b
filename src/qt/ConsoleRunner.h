#pragma once

#include "flows/ConsoleSession.h"

#include <functional>

class QWidget;

// Creates the console owned by `owner`, runs it modally and destroys it; returns its
// dialog result. The application supplies it, so the login dialog does not depend on the
// console.
using ConsoleRunner = std::function<int(QWidget* owner, const ConsoleSession& session)>;

// The application's ConsoleRunner: the console modally on top of the login dialog once
// the login is accepted.
int RunConsole(QWidget* owner, const ConsoleSession& session);
