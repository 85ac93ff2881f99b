#pragma once

#include <string>

// Where the two settings files live, ending with "/": beside the program, unless that
// folder is not the operator's to write (a program installed in /usr/bin), in which case
// the per-user configuration folder ($XDG_CONFIG_HOME/dadudez/, else ~/.config/dadudez/),
// created on first use and kept readable by the operator alone. A folder there that is a
// symbolic link, or not the operator's, is refused with a message on standard error, and
// the program's folder is used as when nothing else is writable.
std::string SettingsFolder(const std::string& programFolder);
