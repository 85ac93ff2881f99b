#pragma once

#include "TerminalSimOptions.h"

#include <string>
#include <vector>

// The terminals the tables of both platforms name, by kind:
//   v1, v2        a terminal of that protocol version holding three checks
//   rate          version 1 with its line paced at 115200 bit/s
//   hangup        hangs up where it owes its first line, as a port pulled away
//   err           answers the greeting with "<ERR>"
//   cradle9600    a cradle that answers the speed probe only at 9600 bit/s
//   cradle38400   one that answers only at 38400 bit/s
//   deafcradle    a cradle at 4800 bit/s, a speed the port never probes
//   silent        never answers the greeting
//   midline       stops in the middle of its first line
TerminalSimOptions TerminalOfKind(const std::string& kind);

// Every kind above, in the order of the COM numbers the Wine driver links them to.
const std::vector<std::string>& TerminalKinds();
