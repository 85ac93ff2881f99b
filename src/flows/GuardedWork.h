#pragma once

#include <functional>
#include <string>

// Runs work that goes off the window's thread (a web exchange behind the busy dialog or run
// quietly): whatever it throws becomes "<ERROR WEB>", the unexpected-error box, rather than
// ending the program with a flow half done.
std::string GuardedWork(const std::function<std::string()>& work);
