#pragma once

#include <string>

// Where the two settings files live, ending with the separator: beside the program, unless
// that folder is not the operator's to write (a program installed in /usr/bin or under
// Program Files), in which case the per-user folder, created on first use and kept readable
// by the operator alone: $XDG_CONFIG_HOME/dadudez/ (else ~/.config/dadudez/) on Linux,
// %APPDATA%\Dadudez\ on Windows. On Linux a folder there that is a symbolic link, or not the
// operator's, is refused with a message on standard error, and the program's folder is used
// as when nothing else is writable.
std::string SettingsFolder(const std::string& programFolder);
